#pragma once
// The user's texts about settings files: what is wrong with one and where, and the groups of
// settings that an import writes, in the order it writes them.

#include <vector>

#include "Settings.h"
#include "Text.h"

namespace talvo::form {

// "设置文件有误…", then the file as shown, where (line, project, memo line) and what, with a hint
// for the common slips of hand-editing; the parser's own English only follows in brackets.
Text settingsProblemText(const settings::Problem& problem, TextView file);

// The groups an import of `s` writes, in its order: suffix; title; count; each slot's name, then
// its memo.
std::vector<Text> settingsGroups(const settings::Settings& s);

// Groups joined for a message, ending with a full stop; a long list is shortened in the middle.
Text groupList(const std::vector<Text>& groups);

}  // namespace talvo::form
