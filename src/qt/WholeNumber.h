#pragma once
// Converts a box's text to a whole number the way the window always has: leading spaces, an
// optional sign, then decimal digits or hexadecimal digits after "$", "x" or "0x" (any case),
// within the 32-bit range. Anything else fails with "'text' is not a valid integer value".

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace talvo {

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::optional<std::int32_t> parseWholeNumber(const QString& text);

// Throws ConversionError when the text is not a whole number.
std::int32_t toWholeNumber(const QString& text);

}  // namespace talvo
