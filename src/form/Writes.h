#pragma once
// The writes behind the write buttons that do more than one plug-in operation, as the buttons and
// the import of settings both make them, so that an import puts into the plug-in exactly the bytes
// the buttons would for the same texts. (The count and a name are single operations of PluginFile,
// called directly.)
// Texts are code page 936 bytes; refusals (a blank name, an index outside the slots) are the
// callers'.

#include <vector>

#include "Bytes.h"
#include "PluginFile.h"

namespace talvo::form::writes {

// The menu suffix: a blank text blanks the field's window (one byte more on each side), then a
// text that is not empty is written into the field. False when only the blanking was written
// (the empty text), which the button confirms with no message.
bool menuSuffix(const PluginFile& plugin, const Bytes& text);

// The menu title, the same way, before the count.
void menuTitle(const PluginFile& plugin, const Bytes& text);

// Project p's memo, squared off to whole pages: its page count, then its pages.
void projectMemo(const PluginFile& plugin, const NumberSource& index, const std::vector<Bytes>& lines);

}  // namespace talvo::form::writes
