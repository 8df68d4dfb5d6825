#pragma once
// The window's text: UTF-16, as both toolkits hold it. Bytes for the plug-in come from it through
// the code page 936 conversion (src/text).

#include <string>
#include <string_view>

#include "Utf8.h"

namespace talvo::form {

using Text = std::u16string;
using TextView = std::u16string_view;

// A number in decimal, as the boxes show it.
Text decimal(long long value);

// UTF-8 (the texts of failures from the plug-in file and the system) as text, and back.
using utf8::fromUtf8;
using utf8::toUtf8;

}  // namespace talvo::form
