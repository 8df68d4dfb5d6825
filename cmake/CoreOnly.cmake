# Only the parts in standard C++, without Qt: the plug-in core, the text conversion, the form's
# rules, the image generator library and their tests. This is what scripts/windows-check.sh
# cross-builds for Windows and runs under Wine.
set(TALVO_GTEST_SOURCE_DIR "" CACHE PATH
    "Build GoogleTest from these sources (such as /usr/src/googletest) instead of using an installed one")

add_subdirectory(src/plugin)
add_subdirectory(src/text)
add_subdirectory(src/settings)
add_subdirectory(src/form)
add_subdirectory(tools/make-plugin-image)
if(WIN32)
  add_subdirectory(src/win32)  # the window on the Win32 API and TalvoConfigTool.exe
endif()

if(TALVO_BUILD_TESTS)
  enable_testing()
  if(TALVO_GTEST_SOURCE_DIR)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${TALVO_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(NOT TARGET GTest::gtest_main)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(WARNING "No emulator for the test programs (for Windows, Wine's loader from the wine64 "
                    "package): they are built, but ctest cannot run them here.")
  endif()
  include(GoogleTest)
  add_subdirectory(tests/plugin)
  add_subdirectory(tests/text)
  add_subdirectory(tests/settings)
  add_subdirectory(tests/form)
  if(WIN32)
    add_subdirectory(tests/win32)
  endif()
endif()

if(WIN32 AND TALVO_BUILD_BENCHMARKS)
  add_subdirectory(bench/win32)  # the Win32 window's figures under Wine
endif()
