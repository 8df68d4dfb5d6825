# Makes the served index.html: talvo-start.js (START) put into the page itself, so that it runs as
# soon as the page arrives instead of after one more request, with its hash in the page's
# Content-Security-Policy, which allows it and no other inline script.
file(READ ${PAGE} html)
file(READ ${START} script)
if(script MATCHES "</script")
  message(FATAL_ERROR "${START}: an inline script ends at the first \"</script\"")
endif()

# The SHA-256 digest of the script, in base64 as the policy takes it.
string(SHA256 hex "${script}")
set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
set(digest "")
string(APPEND hex "00")  # 32 bytes: ten groups of three, then two bytes and a zero to pad
foreach(at RANGE 0 65 6)
  string(SUBSTRING "${hex}" ${at} 6 group)
  math(EXPR bits "0x${group}")
  foreach(shift 18 12 6 0)
    math(EXPR index "(${bits} >> ${shift}) & 63")
    string(SUBSTRING "${alphabet}" ${index} 1 letter)
    string(APPEND digest "${letter}")
  endforeach()
endforeach()
string(SUBSTRING "${digest}" 0 43 digest)
string(APPEND digest "=")

set(tag "<script src=\"talvo-start.js\"></script>")
set(policy "script-src 'self' 'wasm-unsafe-eval'")
string(FIND "${html}" "${tag}" tagAt)
string(FIND "${html}" "${policy}" policyAt)
if(tagAt EQUAL -1 OR policyAt EQUAL -1)
  message(FATAL_ERROR "${PAGE}: no ${tag} or no \"${policy}\" to put the script into")
endif()
string(REPLACE "${tag}" "<script>${script}</script>" html "${html}")
string(REPLACE "${policy}" "script-src 'self' 'sha256-${digest}' 'wasm-unsafe-eval'" html "${html}")
file(WRITE ${OUT} "${html}")
