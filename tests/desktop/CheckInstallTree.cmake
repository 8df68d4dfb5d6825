# `cmake --install` into a fresh folder (DESTDIR, under an unusual prefix): exactly the expected
# files land under the prefix, nothing anywhere else, and they are whole and consistent.
# Run with cmake -P; needs BUILD_DIR and WORK_DIR besides what DesktopTree.cmake needs.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/DesktopTree.cmake)

set(root "${WORK_DIR}/root")
set(prefix_path opt/talvo-check)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${root}")

set(ENV{DESTDIR} "${root}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /${prefix_path}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

set(problems)
desktop_expected_files(expected)
list(TRANSFORM expected PREPEND "${prefix_path}/")
# Files and links alike; a file installed to an absolute path shows here as one outside the prefix.
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
list(SORT found)
desktop_compare_lists(found expected "installed files")
desktop_check_prefix("${root}/${prefix_path}")
desktop_report("cmake --install into ${root}")
message(STATUS "installed ${root}/${prefix_path}: ${found}")
