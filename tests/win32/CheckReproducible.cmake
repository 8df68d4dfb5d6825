cmake_minimum_required(VERSION 3.25)
# The same sources make the same download in any folder (cmake -P, from tests/win32/CMakeLists.txt):
# copies the sources the exe is made of to another folder, builds only the exe and the zip there
# with the same SOURCE_DATE_EPOCH, and compares the exe, the zip and SHA256SUMS byte for byte.
#   SOURCE BUILD    the sources and the build folder to compare with
#   WORK            a scratch folder, whose name differs from both
#   ZIP_NAME        the zip's name
#   BUILD_TYPE      the build type of BUILD
#   LAUNCHER        the compiler launcher of BUILD (such as ccache), if any
file(REMOVE_RECURSE ${WORK})
set(copy ${WORK}/other-sources)
file(MAKE_DIRECTORY ${copy})
foreach(part CMakeLists.txt LICENSE cmake src tools desktop)
  file(COPY ${SOURCE}/${part} DESTINATION ${copy})
endforeach()

file(READ ${BUILD}/src/win32/source-date-epoch.txt epoch)
string(STRIP "${epoch}" epoch)
set(args -DCMAKE_TOOLCHAIN_FILE=${copy}/cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
         -DTALVO_CORE_ONLY=ON -DTALVO_BUILD_TESTS=OFF)
if(LAUNCHER)
  list(APPEND args -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()
set(other ${WORK}/another-build)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                        ${CMAKE_COMMAND} -S ${copy} -B ${other} ${args}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${other} --target windows_zip --parallel 2
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "the second build failed:\n${log}")
endif()

set(different "")
foreach(file ${ZIP_NAME} SHA256SUMS src/win32/TalvoConfigTool.exe src/win32/TalvoConfigTool.ico)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILD}/${file} ${other}/${file} RESULT_VARIABLE status)
  if(status)
    string(APPEND different "  ${file}\n")
  endif()
endforeach()
if(different)
  message(FATAL_ERROR "built in ${other}, these differ from ${BUILD}'s:\n${different}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "the exe, the zip and SHA256SUMS are the same from ${copy}")
