#pragma once
// The window's text: UTF-16, as both toolkits hold it. Bytes for the plug-in come from it through
// the code page 936 conversion (src/text).

#include <string>
#include <string_view>

namespace talvo::form {

using Text = std::u16string;
using TextView = std::u16string_view;

// A number in decimal, as the boxes show it.
Text decimal(long long value);

// UTF-8 (the texts of failures from the plug-in file and the system) as text, and back. Malformed
// UTF-8 becomes U+FFFD; nothing throws.
Text fromUtf8(std::string_view utf8);
std::string toUtf8(TextView text);

}  // namespace talvo::form
