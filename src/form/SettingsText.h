#pragma once
// The user's texts about settings files: what is wrong with one and where, and a list of the
// groups of settings that an import writes.

#include <vector>

#include "Settings.h"
#include "Text.h"

namespace talvo::form {

// "设置文件有误…", then the file as shown, where (line, project, memo line) and what, with a hint
// for the common slips of hand-editing; the parser's own English only follows in brackets.
Text settingsProblemText(const settings::Problem& problem, TextView file);

// Groups joined for a message, ending with a full stop; a long list is shortened in the middle.
Text groupList(const std::vector<Text>& groups);

}  // namespace talvo::form
