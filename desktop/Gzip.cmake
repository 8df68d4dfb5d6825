# Compresses IN into OUT as Debian wants manual pages and changelogs: gzip at its best
# compression, without the file's name and time in the header, so that the same text always
# gives the same bytes. Run with cmake -P; needs GZIP, IN and OUT.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${GZIP}" -9 -n -c "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip ${IN} failed")
endif()
