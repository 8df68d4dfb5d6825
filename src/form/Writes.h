#pragma once
// The writes behind the write buttons, as the buttons and the import of settings both make them,
// so that an import puts into the plug-in exactly the bytes the buttons would for the same texts.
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

void projectCount(const PluginFile& plugin, const NumberSource& count);

// Project p's name; then the names of projects 1..n are read back into `names`.
void projectName(const PluginFile& plugin, const NumberSource& index, const Bytes& name, const NumberSource& count,
                 const NameSink& names);

// Project p's memo, squared off to whole pages: its page count, then its pages.
void projectMemo(const PluginFile& plugin, const NumberSource& index, const std::vector<Bytes>& lines);

}  // namespace talvo::form::writes
