#pragma once
// Paths on Windows of MAX_PATH characters and more, which Windows opens only in their extended
// form (\\?\C:\... or \\?\UNC\server\share\...). Windows only.

#include <string>

namespace talvo {

// An absolute path (C:\... or \\server\share\...) of MAX_PATH characters or more, tidied as
// Windows tidies a path ("/" for "\", "." and "..") and put in its extended form; any other path,
// and one already in an extended or device form, as it is.
std::wstring longPathForm(const std::wstring& path);

}  // namespace talvo
