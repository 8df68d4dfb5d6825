# Checks of an installed tree, shared by CheckInstallTree.cmake and CheckDebPackage.cmake.
# Needs APP_ID, ICON_SIZES (comma separated), PROGRAM, PACKAGE_NAME, VERSION,
# DESKTOP_FILE_VALIDATE, APPSTREAMCLI and GZIP. Each check adds what it finds wrong to the list
# `problems`.

string(REPLACE "," ";" icon_sizes "${ICON_SIZES}")

# The files the program installs, relative to the install prefix.
function(desktop_expected_files out)
  set(files
    bin/${PROGRAM}
    share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/man/man1/${PROGRAM}.1.gz
    share/doc/${PACKAGE_NAME}/copyright
    share/doc/${PACKAGE_NAME}/changelog.gz)
  foreach(size IN LISTS icon_sizes)
    list(APPEND files share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

macro(desktop_problem text)
  list(APPEND problems "${text}")
endmacro()

# `found` and `expected` are sorted lists of paths; reports what is missing and what is extra.
macro(desktop_compare_lists found expected what)
  set(_missing ${${expected}})
  list(REMOVE_ITEM _missing ${${found}})
  set(_extra ${${found}})
  list(REMOVE_ITEM _extra ${${expected}})
  foreach(f IN LISTS _missing)
    desktop_problem("${what}: missing ${f}")
  endforeach()
  foreach(f IN LISTS _extra)
    desktop_problem("${what}: unexpected ${f}")
  endforeach()
endmacro()

# The PNG's width, height and colour type from its header, or a problem.
macro(desktop_check_png file size)
  file(READ "${file}" _head LIMIT 26 HEX)
  string(SUBSTRING "${_head}" 0 16 _signature)
  string(SUBSTRING "${_head}" 24 8 _chunk)
  if(NOT _signature STREQUAL "89504e470d0a1a0a" OR NOT _chunk STREQUAL "49484452")
    desktop_problem("${file}: not a PNG file")
  else()
    string(SUBSTRING "${_head}" 32 8 _width)
    string(SUBSTRING "${_head}" 40 8 _height)
    string(SUBSTRING "${_head}" 50 2 _colour)
    math(EXPR _width "0x${_width}")
    math(EXPR _height "0x${_height}")
    if(NOT _width EQUAL ${size} OR NOT _height EQUAL ${size})
      desktop_problem("${file}: ${_width} by ${_height} pixels, not ${size} by ${size}")
    endif()
    if(NOT _colour STREQUAL "06")
      desktop_problem("${file}: colour type ${_colour}, not 06 (colour with alpha)")
    endif()
  endif()
endmacro()

# A file compressed as Debian wants it, reproducibly: gzip without a file name or time in its
# header. Its text goes into `out`.
function(desktop_read_gzip file out)
  file(READ "${file}" head LIMIT 8 HEX)
  string(SUBSTRING "${head}" 0 6 magic)
  string(SUBSTRING "${head}" 6 2 flags)
  string(SUBSTRING "${head}" 8 8 mtime)
  math(EXPR name_flag "0x${flags} & 8")
  if(NOT magic STREQUAL "1f8b08")
    set(problems ${problems} "${file}: not gzip" PARENT_SCOPE)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  if(NOT name_flag EQUAL 0 OR NOT mtime STREQUAL "00000000")
    set(problems ${problems} "${file}: its gzip header holds a file name or time (gzip -n makes neither)"
        PARENT_SCOPE)
  endif()
  execute_process(COMMAND "${GZIP}" -dc "${file}" RESULT_VARIABLE rc OUTPUT_VARIABLE text)
  if(NOT rc EQUAL 0)
    set(problems ${problems} "${file}: gzip -d fails" PARENT_SCOPE)
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The value of `key` in the [Desktop Entry] group of a .desktop file's lines.
function(desktop_entry_value lines key out)
  set(value "")
  set(in_group FALSE)
  foreach(line IN LISTS ${lines})
    if(line MATCHES "^\\[(.*)\\]$")
      set(in_group FALSE)
      if(CMAKE_MATCH_1 STREQUAL "Desktop Entry")
        set(in_group TRUE)
      endif()
    elseif(in_group AND line MATCHES "^${key}[ ]*=[ ]*(.*)$")
      set(value "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Everything about the files under `prefix` (a folder holding bin/ and share/).
macro(desktop_check_prefix prefix)
  set(_program "${prefix}/bin/${PROGRAM}")
  if(EXISTS "${_program}")
    execute_process(COMMAND test -x "${_program}" RESULT_VARIABLE _rc)
    file(READ "${_program}" _magic LIMIT 4 HEX)
    if(NOT _rc EQUAL 0 OR NOT _magic STREQUAL "7f454c46")
      desktop_problem("${_program}: not an executable ELF file")
    endif()
  endif()

  foreach(size IN LISTS icon_sizes)
    set(_png "${prefix}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
    if(EXISTS "${_png}")
      desktop_check_png("${_png}" ${size})
    endif()
  endforeach()
  set(_svg "${prefix}/share/icons/hicolor/scalable/apps/${APP_ID}.svg")
  if(EXISTS "${_svg}")
    file(READ "${_svg}" _text)
    if(NOT _text MATCHES "<svg[^>]*viewBox=\"0 0 64 64\"")
      desktop_problem("${_svg}: no <svg> element with the 64 by 64 view box")
    endif()
  endif()

  # The menu entry starts the installed program and shows the installed icon.
  set(_entry "${prefix}/share/applications/${APP_ID}.desktop")
  if(EXISTS "${_entry}")
    file(STRINGS "${_entry}" _lines ENCODING UTF-8)
    desktop_entry_value(_lines Exec _exec)
    desktop_entry_value(_lines Icon _icon)
    desktop_entry_value(_lines Type _type)
    desktop_entry_value(_lines Terminal _terminal)
    string(REGEX REPLACE " .*" "" _exec_program "${_exec}")
    if(NOT _exec_program STREQUAL PROGRAM)
      desktop_problem("${_entry}: Exec=${_exec} does not start ${PROGRAM}")
    endif()
    if(NOT _icon STREQUAL APP_ID)
      desktop_problem("${_entry}: Icon=${_icon}, not ${APP_ID}")
    endif()
    if(NOT _type STREQUAL "Application" OR NOT _terminal STREQUAL "false")
      desktop_problem("${_entry}: Type=${_type} Terminal=${_terminal}, not an application without terminal")
    endif()
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${_entry}"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
    if(NOT _rc EQUAL 0 OR _out MATCHES "error:|warning:|hint:")
      desktop_problem("desktop-file-validate ${_entry}:\n${_out}")
    endif()
  endif()

  # The manual page of section 1 names the program; the changelog's newest entry is this
  # version; the copyright file is Debian's machine-readable one with the MIT (Expat) licence.
  set(_man "${prefix}/share/man/man1/${PROGRAM}.1.gz")
  if(EXISTS "${_man}")
    desktop_read_gzip("${_man}" _text)
    string(TOUPPER "${PROGRAM}" _title)
    if(NOT _text MATCHES "^\\.TH ${_title} 1 " OR NOT _text MATCHES "\n\\.SH NAME\n${PROGRAM} \\\\- ")
      desktop_problem("${_man}: not the section 1 page of ${PROGRAM} with its NAME line")
    endif()
  endif()
  set(_changelog "${prefix}/share/doc/${PACKAGE_NAME}/changelog.gz")
  if(EXISTS "${_changelog}")
    desktop_read_gzip("${_changelog}" _text)
    string(REPLACE "." "\\." _version "${VERSION}")
    if(NOT _text MATCHES "^${PACKAGE_NAME} \\(${_version}(\\.0)*\\) [a-z]+; urgency=")
      string(REGEX MATCH "^[^;\n]*" _first "${_text}")  # a ";" would split the problem list
      desktop_problem("${_changelog}: its newest entry '${_first}' is not ${PACKAGE_NAME} ${VERSION}")
    endif()
  endif()
  set(_copyright "${prefix}/share/doc/${PACKAGE_NAME}/copyright")
  if(EXISTS "${_copyright}")
    file(READ "${_copyright}" _text)
    if(NOT _text MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n"
       OR NOT _text MATCHES "\nFiles: \\*\nCopyright: 2026 the Talvo ConfigTool authors\nLicense: Expat\n"
       OR NOT _text MATCHES "\n\nLicense: Expat\n Permission is hereby granted, free of charge,"
       OR NOT _text MATCHES "\n THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND")
      desktop_problem("${_copyright}: not a machine-readable copyright file with the MIT (Expat) licence:\n${_text}")
    endif()
  endif()

  # The metainfo names the program, its menu entry and this version.
  set(_metainfo "${prefix}/share/metainfo/${APP_ID}.metainfo.xml")
  if(EXISTS "${_metainfo}")
    file(READ "${_metainfo}" _text)
    if(NOT _text MATCHES "<id>${APP_ID}</id>")
      desktop_problem("${_metainfo}: its id is not ${APP_ID}")
    endif()
    if(NOT _text MATCHES "<launchable type=\"desktop-id\">${APP_ID}\\.desktop</launchable>")
      desktop_problem("${_metainfo}: does not launch ${APP_ID}.desktop")
    endif()
    if(NOT _text MATCHES "<binary>${PROGRAM}</binary>")
      desktop_problem("${_metainfo}: does not provide the binary ${PROGRAM}")
    endif()
    if(NOT _text MATCHES "<release version=\"([^\"]*)\"" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
      desktop_problem("${_metainfo}: its newest release is ${CMAKE_MATCH_1}, not ${VERSION}")
    endif()
    # Also finds the menu entry the metainfo launches.
    execute_process(COMMAND "${APPSTREAMCLI}" validate-tree --no-net --strict "${prefix}"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
    if(NOT _rc EQUAL 0)
      desktop_problem("appstreamcli validate-tree ${prefix}:\n${_out}")
    endif()
  endif()
endmacro()

macro(desktop_report what)
  if(problems)
    list(JOIN problems "\n  " _text)
    message(FATAL_ERROR "${what}:\n  ${_text}")
  endif()
endmacro()
