#pragma once
// UTF-8 and UTF-16, both ways, in standard C++: the text of the system's failures, of paths on
// Windows and of settings files is UTF-8, the window's text UTF-16. Malformed UTF-8 and lone
// surrogates become U+FFFD; nothing throws.

#include <string>
#include <string_view>

namespace talvo::utf8 {

std::u16string fromUtf8(std::string_view utf8);
std::string toUtf8(std::u16string_view text);

}  // namespace talvo::utf8
