cmake_minimum_required(VERSION 3.25)
# The download as users get it (cmake -P, from tests/win32/CMakeLists.txt):
#   BUILD      the build folder holding the zip, SHA256SUMS and src/win32/ (the exe, the icon)
#   ZIP_NAME   the zip's name
#   SOURCE     the sources, whose folder must not show in the exe
#   WORK       a scratch folder
# The zip holds the read-me and the exe in that order, both dated SOURCE_DATE_EPOCH; the read-me
# is UTF-8 with a byte order mark and CRLF; SHA256SUMS checks the zip and the unpacked exe; the
# exe names the licence's copyright line and no folder of the build; the icon has every size.
function(fail what)
  message(FATAL_ERROR "${what}")
endfunction()

set(zip ${BUILD}/${ZIP_NAME})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# ---- Entries, order and times ----
file(READ ${BUILD}/src/win32/source-date-epoch.txt epoch)
string(STRIP "${epoch}" epoch)
math(EXPR even "(${epoch} + 1) / 2 * 2")  # a zip's times go by two seconds, rounded up
execute_process(COMMAND date -u -d @${even} +%Y%m%d.%H%M%S OUTPUT_VARIABLE when
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND unzip -Z -T ${zip} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]*defN [^\n]*" entries "${listing}")
set(expected "-rw-r--r--@${when} ReadMe.txt;-rw-r--r--@${when} TalvoConfigTool.exe")
set(seen "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^([-rwx]+) .* ([0-9.]+) ([^ ]+)$")
    list(APPEND seen "${CMAKE_MATCH_1}@${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
  endif()
endforeach()
if(NOT seen STREQUAL expected)
  fail("zip entries:\n  ${seen}\nexpected:\n  ${expected}\n(listing:\n${listing})")
endif()

# ---- SHA256SUMS, as a user checks the download ----
execute_process(COMMAND unzip -q ${zip} -d ${WORK}/unpacked COMMAND_ERROR_IS_FATAL ANY)
file(COPY ${zip} ${BUILD}/SHA256SUMS DESTINATION ${WORK}/unpacked)
execute_process(COMMAND sha256sum -c SHA256SUMS WORKING_DIRECTORY ${WORK}/unpacked
                OUTPUT_VARIABLE checked RESULT_VARIABLE status)
if(status OR NOT checked STREQUAL "${ZIP_NAME}: OK\nTalvoConfigTool.exe: OK\n")
  fail("sha256sum -c SHA256SUMS:\n${checked}")
endif()

# ---- The read-me: byte order mark, and every line ended by CR LF ----
file(READ ${WORK}/unpacked/ReadMe.txt readme HEX)
string(REGEX MATCHALL ".." bytes "${readme}")
list(SUBLIST bytes 0 3 bom)
if(NOT bom STREQUAL "ef;bb;bf")
  fail("ReadMe.txt does not start with UTF-8's byte order mark")
endif()
set(previous "")
set(lines 0)
foreach(byte IN LISTS bytes)
  if(byte STREQUAL "0a")
    if(NOT previous STREQUAL "0d")
      fail("ReadMe.txt has a line feed without a carriage return before it")
    endif()
    math(EXPR lines "${lines} + 1")
  elseif(previous STREQUAL "0d")
    fail("ReadMe.txt has a carriage return without a line feed after it")
  endif()
  set(previous ${byte})
endforeach()
if(lines LESS 10 OR NOT previous STREQUAL "0a")
  fail("ReadMe.txt has ${lines} lines, or does not end with CR LF")
endif()

# ---- The exe: the copyright line in its version resource, and no folder of the build ----
set(exe ${WORK}/unpacked/TalvoConfigTool.exe)
file(READ ${SOURCE}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) [^\n]+" copyright "${license}")
string(HEX "${copyright}" copyright_hex)
string(REGEX REPLACE "(..)" "\\100" copyright_utf16 "${copyright_hex}")  # UTF-16LE of ASCII text
file(READ ${exe} exe_hex HEX)
string(FIND "${exe_hex}" "${copyright_utf16}0000" at)
if(at EQUAL -1)
  fail("the exe's version resource does not name \"${copyright}\"")
endif()
foreach(folder ${SOURCE} ${BUILD})
  file(STRINGS ${exe} found LIMIT_COUNT 1 REGEX "${folder}")
  if(found)
    fail("the exe holds the folder ${folder}: ${found}")
  endif()
endforeach()

# ---- The icon: 16 to 256 pixels, 32 bits each ----
file(READ ${BUILD}/src/win32/TalvoConfigTool.ico icon HEX)
string(SUBSTRING "${icon}" 0 12 header)
if(NOT header STREQUAL "000001000800")
  fail("the icon is not one of eight images: ${header}")
endif()
set(sizes "")
foreach(i RANGE 7)
  math(EXPR at "12 + ${i} * 32")
  string(SUBSTRING "${icon}" ${at} 2 width)
  string(SUBSTRING "${icon}" ${at} 16 entry)
  math(EXPR width "0x${width}")
  if(width EQUAL 0)
    set(width 256)
  endif()
  list(APPEND sizes ${width})
  string(SUBSTRING "${entry}" 2 14 rest)  # height, no palette, reserved, 1 plane, 32 bits
  string(SUBSTRING "${entry}" 0 2 w)
  if(NOT rest STREQUAL "${w}000001002000")
    fail("icon image ${i}: ${entry}")
  endif()
endforeach()
if(NOT sizes STREQUAL "16;20;24;32;40;48;64;256")
  fail("icon sizes: ${sizes}")
endif()
message(STATUS "${ZIP_NAME}: entries, times, SHA256SUMS, read-me, exe and icon as they should be")
