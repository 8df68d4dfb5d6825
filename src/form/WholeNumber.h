#pragma once
// Converts a box's text to a whole number the way the window always has: leading spaces, an
// optional sign, then decimal digits or hexadecimal digits after "$", "x" or "0x" (any case),
// within the 32-bit range. Anything else fails with "'text' is not a valid integer value".

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "Text.h"

namespace talvo::form {

// A failure whose text is shown to the user as it stands (the what() is its UTF-8).
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(Text text) : std::runtime_error(toUtf8(text)), text_(std::move(text)) {}
    const Text& text() const { return text_; }

private:
    Text text_;
};

std::optional<std::int32_t> parseWholeNumber(TextView text);

// Throws ConversionError when the text is not a whole number.
std::int32_t toWholeNumber(TextView text);

}  // namespace talvo::form
