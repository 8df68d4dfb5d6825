#pragma once
// Importing settings into the plug-in, group by group: each group written as its write button
// writes it, and only the groups whose bytes would change the plug-in.

#include <functional>
#include <vector>

#include "PluginFile.h"
#include "Settings.h"
#include "Text.h"

namespace talvo::form {

// One group of settings as an import writes it: its name for the user, and its writes.
struct ImportGroup {
    Text name;
    std::function<void(const PluginFile&)> write;
};

// The groups of `s` in the buttons' order: suffix; title; count; then each slot, name before
// memo. A name group is named with its slot and the name it writes.
std::vector<ImportGroup> importGroups(const settings::Settings& s);

// "项目3名称" and the like: a project's group by its slot.
Text projectGroup(int slot, TextView part);

// The groups whose writes would change a byte of the plug-in, in their order. Nothing is written:
// each group's writes are made on a stand-in for the file, then what the file holds there is
// read and compared. Fails, having written nothing, when a byte any group would write lies
// outside the file ("File too short to be a Talvo plug-in").
std::vector<ImportGroup> changedGroups(const std::vector<ImportGroup>& groups, const PluginFile& plugin);

}  // namespace talvo::form
