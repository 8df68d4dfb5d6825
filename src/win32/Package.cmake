# Packs the program as users download it (cmake -P, from src/win32/CMakeLists.txt):
#   OUT         the zip to write; SHA256SUMS is written beside it
#   EXE README  the program and its read-me
#   EPOCH_FILE  holds the time every entry gets (seconds since 1970, UTC)
#   STAGING     a folder for the entries as packed
#   ZIP         the zip program
# The same inputs give the same zip in any folder: fixed names, order, times and permissions, and
# no extra fields (zip -X).
file(READ ${EPOCH_FILE} epoch)
string(STRIP "${epoch}" epoch)

file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${STAGING})
# The read-me as UTF-8 with a byte order mark and CRLF line ends: older Notepads otherwise show
# it as one garbled line.
file(READ ${README} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${STAGING}/ReadMe.txt "${bom}${text}")
file(COPY_FILE ${EXE} ${STAGING}/TalvoConfigTool.exe)

set(entries ReadMe.txt TalvoConfigTool.exe)  # in this order, sorted by name
foreach(entry IN LISTS entries)
  file(CHMOD ${STAGING}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND touch -d @${epoch} ${STAGING}/${entry} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -q -X -D ${OUT} ${entries}
                WORKING_DIRECTORY ${STAGING} COMMAND_ERROR_IS_FATAL ANY)

# SHA256SUMS as sha256sum writes it: the zip, and the exe as it comes out of the zip.
get_filename_component(zip_name ${OUT} NAME)
get_filename_component(out_dir ${OUT} DIRECTORY)
file(SHA256 ${OUT} zip_sum)
file(SHA256 ${STAGING}/TalvoConfigTool.exe exe_sum)
file(WRITE ${out_dir}/SHA256SUMS "${zip_sum}  ${zip_name}\n${exe_sum}  TalvoConfigTool.exe\n")
