# cpack -G DEB into a fresh folder, then the package read back with dpkg-deb (nothing is
# installed): its file name and control fields, dependencies that cover every library the
# program links, name each package once and that this system satisfies, and its files, unpacked
# into the folder and checked like an installed tree; last, when LINTIAN names Debian's lintian,
# the package must draw no error and no warning from it. Run with cmake -P; needs BUILD_DIR,
# WORK_DIR, CPACK, DPKG_DEB and LINTIAN (empty or ...-NOTFOUND to skip lintian) besides what
# DesktopTree.cmake needs.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/DesktopTree.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${WORK_DIR}" --config "${BUILD_DIR}/CPackConfig.cmake"
                WORKING_DIRECTORY "${BUILD_DIR}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed:\n${out}")
endif()
file(GLOB debs "${WORK_DIR}/*.deb")
list(LENGTH debs deb_count)
if(NOT deb_count EQUAL 1)
  message(FATAL_ERROR "cpack made ${deb_count} .deb files, not one: ${debs}\n${out}")
endif()
set(problems)

function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed:\n${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

macro(field name out)
  run(${out} "${DPKG_DEB}" --field "${debs}" ${name})
endmacro()

# The control fields.
field(Package package)
field(Version version)
field(Architecture architecture)
field(Section section)
field(Maintainer maintainer)
field(Description description)
field(Depends depends)
run(host_architecture dpkg --print-architecture)
if(NOT package STREQUAL PACKAGE_NAME)
  desktop_problem("Package: ${package}, not ${PACKAGE_NAME}")
endif()
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT version MATCHES "^${version_pattern}(\\.[0-9]+)*(-[0-9A-Za-z.+~]+)?$")
  desktop_problem("Version: ${version}, not ${VERSION} or ${VERSION}.x")
endif()
if(NOT architecture STREQUAL host_architecture)
  desktop_problem("Architecture: ${architecture}, not ${host_architecture}")
endif()
if(NOT section STREQUAL "utils")
  desktop_problem("Section: ${section}, not utils")
endif()
if(NOT maintainer MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  desktop_problem("Maintainer: '${maintainer}' is not 'name <address>'")
endif()
# A summary line, then an extended description of indented lines.
string(REPLACE "\n" ";" description_lines "${description}")
list(LENGTH description_lines description_length)
list(GET description_lines 0 summary)
if(summary STREQUAL "" OR description_length LESS 3)
  desktop_problem("Description: no summary line and extended description:\n${description}")
endif()
get_filename_component(deb_name "${debs}" NAME)
if(NOT deb_name STREQUAL "${package}_${version}_${architecture}.deb")
  desktop_problem("file name ${deb_name}, not ${package}_${version}_${architecture}.deb")
endif()

# Depends: each alternative list has one package that this system has, in a version that fits,
# and no package is named twice.
set(depended)
string(REPLACE "," ";" relations "${depends}")
foreach(relation IN LISTS relations)
  string(STRIP "${relation}" relation)
  string(REPLACE "|" ";" alternatives "${relation}")
  set(satisfied FALSE)
  foreach(alternative IN LISTS alternatives)
    if(NOT alternative MATCHES "^ *([a-z0-9][a-z0-9+.-]+)( *\\(([<>=]+) *([^)]+)\\))? *$")
      desktop_problem("Depends: cannot read '${alternative}'")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(op "${CMAKE_MATCH_3}")
    set(wanted "${CMAKE_MATCH_4}")
    if(name IN_LIST depended)
      desktop_problem("Depends: ${name} is named twice: ${depends}")
    endif()
    list(APPEND depended "${name}")
    execute_process(COMMAND dpkg-query -W "-f=\${Status}|\${Version}" "${name}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE state ERROR_QUIET)
    if(NOT rc EQUAL 0 OR NOT state MATCHES "^install ok installed\\|(.*)$")
      continue()
    endif()
    set(have "${CMAKE_MATCH_1}")
    if(op STREQUAL "")
      set(satisfied TRUE)
    else()
      execute_process(COMMAND dpkg --compare-versions "${have}" "${op}" "${wanted}" RESULT_VARIABLE rc)
      if(rc EQUAL 0)
        set(satisfied TRUE)
      endif()
    endif()
  endforeach()
  if(NOT satisfied)
    desktop_problem("Depends: '${relation}' is not met by any installed package")
  endif()
endforeach()
# Qt, at least the 6.4 the program is built for (Qt's packages keep its other
# libraries at the same version), a CJK font, the font of the signs for stray bytes and Qt's
# translations of its own dialogs.
foreach(needed IN ITEMS "libqt6core6 \\(>= 6\\.([4-9]|[1-9][0-9])[.0-9]*\\)" "libqt6gui6( \\([^)]+\\))?"
                        "libqt6widgets6( \\([^)]+\\))?" "fonts-noto-cjk" "fonts-unifont"
                        "qt6-translations-l10n")
  if(NOT depends MATCHES "(^|, )${needed}(,|$)")
    desktop_problem("Depends: ${depends}\n    lacks ${needed}")
  endif()
endforeach()

# The files: the expected ones under /usr, each with its folders, nothing else.
run(listing "${DPKG_DEB}" --contents "${debs}")
string(REPLACE "\n" ";" listing "${listing}")
set(found)
foreach(entry IN LISTS listing)
  if(NOT entry MATCHES "^(.)[^ ]+ +root/root +[0-9]+ +[0-9-]+ +[0-9:]+ +\\./(.*)$")
    desktop_problem("dpkg-deb --contents: cannot read '${entry}'")
  elseif(CMAKE_MATCH_1 STREQUAL "-")
    list(APPEND found "${CMAKE_MATCH_2}")
  elseif(NOT CMAKE_MATCH_1 STREQUAL "d")
    desktop_problem("not a plain file or folder: ${entry}")
  endif()
endforeach()
list(SORT found)
desktop_expected_files(expected)
list(TRANSFORM expected PREPEND "usr/")
desktop_compare_lists(found expected "packaged files")

# Unpacked (not installed): the same checks as an installed tree, and the program stripped.
set(root "${WORK_DIR}/unpacked")
run(ignored "${DPKG_DEB}" --extract "${debs}" "${root}")
desktop_check_prefix("${root}/usr")
set(program "${root}/usr/bin/${PROGRAM}")
if(EXISTS "${program}")
  run(file_type file -b "${program}")
  if(NOT file_type MATCHES ", stripped$")
    desktop_problem("${program} is not stripped: ${file_type}")
  endif()
  # Each library the program links belongs to a package it depends on.
  run(dynamic objdump -p "${program}")
  string(REGEX MATCHALL "NEEDED +[^\n]+" needed_lines "${dynamic}")
  foreach(line IN LISTS needed_lines)
    string(REGEX REPLACE "NEEDED +" "" library "${line}")
    execute_process(COMMAND dpkg-query -S "*/${library}" OUTPUT_VARIABLE owners ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    # Lines of "package:arch[, package:arch...]: path": the path goes, then each line's packages.
    string(REGEX REPLACE ": [^\n]*" "" owner_names "${owners}")
    string(REGEX REPLACE "[\n,]" ";" owner_names "${owner_names}")
    set(covered FALSE)
    foreach(owner IN LISTS owner_names)
      string(REGEX REPLACE ":.*" "" owner "${owner}")
      string(STRIP "${owner}" owner)
      if(owner IN_LIST depended)
        set(covered TRUE)
      endif()
    endforeach()
    if(NOT covered)
      string(STRIP "${owners}" owners)
      desktop_problem("${PROGRAM} links ${library} (from: ${owners}) but depends on no package of it")
    endif()
  endforeach()
endif()

# The changelog's newest entry is this very version.
if(EXISTS "${root}/usr/share/doc/${PACKAGE_NAME}/changelog.gz")
  execute_process(COMMAND "${GZIP}" -dc "${root}/usr/share/doc/${PACKAGE_NAME}/changelog.gz"
                  OUTPUT_VARIABLE changelog)
  string(REGEX MATCH "^[^;\n]*" newest "${changelog}")  # a ";" would split the problem list
  if(NOT newest MATCHES "^${PACKAGE_NAME} \\(([^)]*)\\) " OR NOT CMAKE_MATCH_1 STREQUAL version)
    desktop_problem("changelog: newest entry '${newest}', not version ${version}")
  endif()
endif()

# Debian's own judgement: no error and no warning. lintian warns when run as root (it unpacks
# the package it is given, and would rather not do that with root's rights); --allow-root stops
# that notice, which is not a finding about the package. The package here is our own, freshly
# made, and lintian only reads it. --no-cfg keeps a user's lintianrc from changing what is shown.
if(LINTIAN)
  execute_process(COMMAND "${LINTIAN}" --no-cfg --allow-root --fail-on error,warning "${debs}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE lintian_out ERROR_VARIABLE lintian_out)
  if(NOT rc EQUAL 0 OR lintian_out MATCHES "(^|\n)[EW]: ")
    desktop_problem("lintian (exit status ${rc}):\n${lintian_out}")
  else()
    message(STATUS "lintian: no error and no warning\n${lintian_out}")
  endif()
else()
  message(STATUS "lintian is not installed: the package is not checked with it")
endif()

desktop_report("${debs}")
message(STATUS "${deb_name}\n  Depends: ${depends}")
