# Makes the self-contained page: index.html with its style and scripts inlined and the module
# that carries the wasm in itself. Its Content-Security-Policy allows inline scripts and styles
# (the file has no others) and no request but for the wasm it carries as a data: address.
#
# A page opened from disk cannot load module files, so the page's modules (SCRIPTS, a comma-
# separated list, each after those it imports) become one classic script: their imports (each up
# to its semicolon) dropped, "export " taken off their declarations, all in one function scope
# that runs before the inlined talvo.js, as the modules run before the served talvo.js.
file(READ ${PAGE}/index.html html)
file(READ ${PAGE}/talvo.css css)
string(REPLACE "," ";" scripts "${SCRIPTS}")
set(page "(() => {\n'use strict';\n")
foreach(script IN LISTS scripts)
  file(READ ${PAGE}/${script} text)
  string(PREPEND text "\n")
  string(REGEX REPLACE "\nimport [^;]*;" "\n" text "${text}")
  string(REPLACE "\nexport " "\n" text "${text}")
  if(text MATCHES "\n(import|export)[ {]")
    message(FATAL_ERROR "${script}: an import or export the self-contained file cannot take")
  endif()
  string(APPEND page "// ---- ${script} ----${text}")
endforeach()
string(APPEND page "})();\n")
file(READ ${MODULE} module)
string(REPLACE "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; connect-src 'self'"
       "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; connect-src data:" html "${html}")
string(REPLACE "<link rel=\"stylesheet\" href=\"talvo.css\">" "<style>\n${css}</style>" html "${html}")
# Inline scripts end at the first "</script": none of ours may hold one.
string(REPLACE "</script" "<\\/script" page "${page}")
string(REPLACE "</script" "<\\/script" module "${module}")
# It carries the wasm in itself: nothing to load early, no files for a service worker to keep.
string(REPLACE "<script src=\"talvo-start.js\"></script>\n" "" html "${html}")
string(REPLACE "<script type=\"module\" src=\"talvo-page.js\"></script>" "<script>\n${page}</script>" html "${html}")
string(REPLACE "<script defer src=\"talvo.js\"></script>" "<script>\n${module}</script>" html "${html}")
file(WRITE ${OUT} "${html}")
