#pragma once
// The import question's account of what changes: each group's value now and after.

#include <vector>

#include "Import.h"
#include "Text.h"

namespace talvo::form {

// "菜单后缀：“旧的” → “新的”": a text in quotes, shortened in the middle when long; an empty or
// blank one as （空）; a memo by its line count and its first line that differs.
Text changeLine(const ImportGroup& group, const GroupValue& now);

// One line each; a long list keeps its first and last lines and says how many it leaves out, so
// that the question still fits the screen.
Text changeList(const std::vector<Text>& lines);

// The text cut in the middle to at most `columns` columns (a Chinese character takes two), "…"
// standing for what is left out.
Text shortened(TextView text, int columns);

}  // namespace talvo::form
