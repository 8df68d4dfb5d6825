#pragma once
// The plug-in file access in a browser. Files are known to the page by the paths it gave them
// when the user chose or dropped them (see page/talvo-page.js, Talvo.files): a file handle of the
// File System Access API where the browser has it, else a copy in memory that the user downloads.
// Each open reads the file whole; reads come from that copy; writes are kept in order and go to
// the file at the flush, through one writable stream at their positions, whose close() is the
// flush (the browser moves the written file into place then: all or nothing). Browser errors come
// back as the errno values whose texts the desktop shows for the same cause.

#include "FileApi.h"

namespace talvo::web {

FileApi& browserFileApi();

}  // namespace talvo::web
