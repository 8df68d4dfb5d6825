# Only the parts in standard C++, without Qt: the plug-in core, the text conversion, the form's
# rules, the image generator library and their tests. This is what scripts/windows-check.sh
# cross-builds for Windows and runs under Wine.
set(TALVO_GTEST_SOURCE_DIR "" CACHE PATH
    "Build GoogleTest from these sources (such as /usr/src/googletest) instead of using an installed one")

# One exe for Windows 7 SP1 and every later Windows: built against Windows 7's API, so that a
# function it lacks is not even declared; src/win32/Dpi.cpp looks the newer ones up when it runs.
if(WIN32)
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601)
  # Stack canaries; MinGW-w64 takes them from libssp, which the static link puts into the exe.
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong)
  # No folder of this build in what it makes, so that a build in another folder makes the same
  # bytes. The last map that fits wins: the build folder's after the sources', as it may lie
  # inside them.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=source -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
endif()

# WebAssembly with Emscripten (scripts/web.sh, scripts/web-check.sh): C++ exceptions through
# JavaScript (the form reports failures by throwing them; -fwasm-exceptions crashes Debian's
# binaryen 108 together with Asyncify). The test programs run under node on the real file system.
if(EMSCRIPTEN)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
  set(TALVO_NODE_LINK_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
endif()

add_subdirectory(src/plugin)
add_subdirectory(src/text)
add_subdirectory(src/settings)
add_subdirectory(src/form)
add_subdirectory(tools/make-plugin-image)
if(WIN32)
  add_subdirectory(src/win32)  # the window on the Win32 API and TalvoConfigTool.exe
endif()
if(EMSCRIPTEN)
  add_subdirectory(src/web)    # the page: the window in a browser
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
    if(NOT TARGET GTest::gtest)
      add_library(GTest::gtest ALIAS gtest)
    endif()
  else()
    find_package(GTest REQUIRED)
  endif()
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(WARNING "No emulator for the test programs (for Windows, Wine's loader from the wine64 "
                    "package): they are built, but ctest cannot run them here.")
  endif()
  include(GoogleTest)
  if(EMSCRIPTEN)
    add_link_options(${TALVO_NODE_LINK_OPTIONS})
  endif()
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
