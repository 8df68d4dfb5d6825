#pragma once
// Bytes and UTF-16 text written out for failure messages.

#include <cstdio>
#include <string>
#include <string_view>

namespace talvo::cp936::test {

// "bd f0 ca d6"
inline std::string hex(std::string_view bytes) {
    std::string out;
    char digits[4];
    for (const char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(b));
        if (!out.empty()) out += ' ';
        out += digits;
    }
    return out;
}

// "U+91D1 U+624B"
inline std::string codes(std::u16string_view text) {
    std::string out;
    char code[8];
    for (const char16_t c : text) {
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        if (!out.empty()) out += ' ';
        out += code;
    }
    return out;
}

}  // namespace talvo::cp936::test
