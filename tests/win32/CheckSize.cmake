cmake_minimum_required(VERSION 3.25)
# Fails when the exe has grown past its limit (cmake -P, from tests/win32/CMakeLists.txt):
#   EXE    the exe
#   LIMIT  its largest size in bytes
# A feature that reads a small text file should not double the program. To see where the bytes
# go, link it once more with -Wl,-Map=TalvoConfigTool.map (src/win32/CMakeFiles/
# TalvoConfigTool.dir/link.txt has the command) and look for libstdc++'s streams and locales
# (locale-inst.o, sstream-inst.o, fstream-inst.o): something has included them again.
file(SIZE ${EXE} size)
if(size GREATER LIMIT)
  message(FATAL_ERROR "${EXE} has ${size} bytes, more than its limit of ${LIMIT}")
endif()
message(STATUS "${EXE}: ${size} bytes, within ${LIMIT}")
