# Makes the self-contained page: index.html with its style and scripts inlined and the module
# that carries the wasm in itself. Its Content-Security-Policy allows inline scripts and styles
# (the file has no others) and no request but for the wasm it carries as a data: address.
file(READ ${PAGE}/index.html html)
file(READ ${PAGE}/talvo.css css)
# The page's one script (PageScript.cmake), as the served page loads it.
file(READ ${SCRIPT} page)
file(READ ${MODULE} module)
string(REPLACE "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; connect-src 'self'"
       "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; connect-src data:" html "${html}")
# Its only worker is the check of the fonts (signs.js), from a blob: address; no service worker.
string(REPLACE "worker-src 'self' blob:" "worker-src blob:" html "${html}")
string(REPLACE "<link rel=\"stylesheet\" href=\"talvo.css\">" "<style>\n${css}</style>" html "${html}")
# Inline scripts end at the first "</script": none of ours may hold one.
string(REPLACE "</script" "<\\/script" page "${page}")
string(REPLACE "</script" "<\\/script" module "${module}")
# It carries the wasm in itself: nothing to load early, no files for a service worker to keep.
string(REGEX REPLACE "<link rel=\"preload\" [^>]*>\n" "" html "${html}")
string(REPLACE "<script src=\"talvo-start.js\"></script>\n" "" html "${html}")
string(REPLACE "<script defer src=\"talvo-page.js\"></script>" "<script>\n${page}</script>" html "${html}")
string(REPLACE "<script defer src=\"talvo.js\"></script>" "<script>\n${module}</script>" html "${html}")
if(html MATCHES "(src|href)=\"talvo")
  message(FATAL_ERROR "index.html: a file of the site the self-contained file would still load")
endif()
file(WRITE ${OUT} "${html}")
