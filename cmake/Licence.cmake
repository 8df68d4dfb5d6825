# The licence's copyright line, read from LICENSE for the places that show it (the Debian
# copyright file, the Windows version resource):
#   TALVO_COPYRIGHT_LINE  the whole line, "Copyright (c) <years> <holders>"
#   TALVO_COPYRIGHT       <years> <holders>
#   TALVO_LICENSE_BODY    the licence text after it
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _talvo_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT _talvo_license MATCHES "(Copyright \\(c\\) ([^\n]+))\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the licence text")
endif()
set(TALVO_COPYRIGHT_LINE "${CMAKE_MATCH_1}")
set(TALVO_COPYRIGHT "${CMAKE_MATCH_2}")
set(TALVO_LICENSE_BODY "${CMAKE_MATCH_3}")
