# Makes the site's service worker: page/talvo-sw.js with the list of the files it keeps (FILES,
# separated by commas) in place of its marker.
file(READ ${IN} text)
string(REPLACE "," ";" files "${FILES}")
set(list "")
foreach(f IN LISTS files)
  string(APPEND list "'${f}', ")
endforeach()
string(REPLACE "/*TALVO_SITE_FILES*/" "${list}" text "${text}")
file(WRITE ${OUT} "${text}")
