# cmake -DDIRECTORY=<dir> -P FreshDirectory.cmake: empties <dir>, creating it when missing.
if(NOT DIRECTORY)
  message(FATAL_ERROR "DIRECTORY is not set")
endif()
file(REMOVE_RECURSE "${DIRECTORY}")
file(MAKE_DIRECTORY "${DIRECTORY}")
