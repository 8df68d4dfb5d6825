#pragma once
// The settings library's own helpers, shared between its files; not for use outside src/settings.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Settings.h"

namespace talvo::settings::detail {

// ---- UTF-8 ----

// A character in UTF-8, added to `out`.
void appendUtf8(std::string& out, char32_t c);
std::string utf8Of(char32_t c);
// The well-formed UTF-8 sequence at `i`: its character and length; length 0 when there is none.
std::pair<char32_t, std::size_t> characterAt(std::string_view text, std::size_t i);

[[noreturn]] void fail(Problem problem);

// ---- toml++'s hole (TomlHole.cpp) ----

// Every character of U+00A1..U+FEFE is moved to the same place in plane 15's private use area.
inline constexpr char32_t kMovedFrom = 0xA1, kMovedTo = 0xFEFE, kMovedBase = 0xF0000;
inline constexpr char32_t kMovedLast = kMovedBase + (kMovedTo - kMovedFrom);

// The text with the hole's characters moved out; `refusedLine` and `refused` name the first
// character of the stretch they are moved to, when the text holds one (and refusedLine is 0).
std::string movedOutOfTheHole(std::string_view text, int& refusedLine, char32_t& refused);
std::string backFromTheHole(std::string_view text);

// ---- Before the parser (BeforeParsing.cpp) ----

std::optional<Problem> firstProblemBeforeParsing(std::string_view text);

// ---- Reading the bytes (Decoding.cpp) ----

struct Decoded {
    std::string utf8;
    TextEncoding encoding;
};

// The file's bytes as UTF-8 text.
Decoded decoded(std::string_view bytes);

// ---- Hints (Hints.cpp) ----

bool isInvisible(char32_t c);
// The slip that likely caused a syntax error on the line: the character where the parser
// stopped if it is one, else the first such character on the line.
void addSlip(Problem& problem, std::string_view text, int column, std::string_view description);

// ---- Reading (Reading.cpp, Parsing.cpp) ----

// The file's UTF-8 text checked whole: the problem the parser need not see or the parser's
// first error, unless a problem of the lines above it comes first.
Settings checked(std::string_view text);

// ---- Writing (Writing.cpp) ----

// A field's text, decoded as the window shows it.
std::string quoted(const Bytes& text);

}  // namespace talvo::settings::detail
