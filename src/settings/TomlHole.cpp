// toml++'s hole: the characters its whitespace table mishandles, moved out of the parser's way and back.
#include "SettingsInternal.h"

namespace talvo::settings::detail {

void appendUtf8(std::string& out, char32_t c) {
    const auto unit = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (c < 0x80) {
        unit(c);
    } else if (c < 0x800) {
        unit(0xC0 | (c >> 6)), unit(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        unit(0xE0 | (c >> 12)), unit(0x80 | ((c >> 6) & 0x3F)), unit(0x80 | (c & 0x3F));
    } else {
        unit(0xF0 | (c >> 18)), unit(0x80 | ((c >> 12) & 0x3F)), unit(0x80 | ((c >> 6) & 0x3F)), unit(0x80 | (c & 0x3F));
    }
}

std::string utf8Of(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

std::pair<char32_t, std::size_t> characterAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return {0, 0};
    char32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (b & 0x3F);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {0, 0};
    return {c, length};
}

// toml++ 3.3.0's table of non-ASCII whitespace has holes: for most characters of U+00A1..U+0499,
// U+2CEE..U+30E7 (the CJK punctuation and kana among them) and U+FD36..U+FEFE it runs into
// __builtin_unreachable() wherever the parser looks for whitespace (outside strings, or after a
// line-ending backslash in a multi-line string), and what follows is undefined. So every
// character of U+00A1..U+FEFE is moved out of the parser's way, to the same place in plane 15's
// private use area, where the parser treats it alike (allowed in strings and comments, refused
// elsewhere: TOML's whitespace is space and tab only), and back in every string read. Characters of that
// stretch of plane 15 in the file itself would come back as others, so they are refused (no code
// page holds them).
std::string movedOutOfTheHole(std::string_view text, int& refusedLine, char32_t& refused) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') ++line;
        const auto [c, length] = characterAt(text, i);
        if (c >= kMovedFrom && c <= kMovedTo) {
            appendUtf8(out, kMovedBase + (c - kMovedFrom));
            i += length;
            continue;
        }
        if (c >= kMovedBase && c <= kMovedLast && refusedLine == 0) {
            refusedLine = line;
            refused = c;
        }
        out += text[i++];
    }
    return out;
}

std::string backFromTheHole(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = characterAt(text, i);
        if (c >= kMovedBase && c <= kMovedLast) {
            appendUtf8(out, kMovedFrom + (c - kMovedBase));
            i += length;
            continue;
        }
        out += text[i++];
    }
    return out;
}

[[noreturn]] void fail(Problem problem) { throw SettingsError(std::move(problem)); }

}  // namespace talvo::settings::detail
