#include "Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <tuple>
#include <set>
#include <utility>

#include "Cp936.h"
#include "FieldCoding.h"
#include "PluginError.h"
#include "PluginLayout.h"
#include "Toml.h"
#include "Utf8.h"

namespace talvo::settings {
namespace {

using utf8::fromUtf8;
using utf8::toUtf8;

// ---- toml++'s hole ----
// toml++ 3.3.0's table of non-ASCII whitespace has holes: for most characters of U+00A1..U+0499,
// U+2CEE..U+30E7 (the CJK punctuation and kana among them) and U+FD36..U+FEFE it runs into
// __builtin_unreachable() wherever the parser looks for whitespace (outside strings, or after a
// line-ending backslash in a multi-line string), and what follows is undefined. So every
// character of U+00A1..U+FEFE is moved out of the parser's way, to the same place in plane 15's
// private use area, where the parser treats it alike (allowed in strings and comments, refused
// elsewhere: TOML's whitespace is space and tab only), and back in every string read. Characters of that
// stretch of plane 15 in the file itself would come back as others, so they are refused (no code
// page holds them).
constexpr char32_t kMovedFrom = 0xA1, kMovedTo = 0xFEFE, kMovedBase = 0xF0000;
constexpr char32_t kMovedLast = kMovedBase + (kMovedTo - kMovedFrom);

// A character in UTF-8, added to `out`.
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

// The well-formed UTF-8 sequence at `i`: its character and length; length 0 when there is none.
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

// ---- Before the parser ----

// toml++ recurses once for each dotted part of a key or table header and once for each bracket
// it is inside: a line of some 80 kB of "a.a.a…" runs a 2 MB stack out. A settings file needs
// two parts and three brackets; these bounds leave room for any hand-written TOML.
constexpr int kMaxDots = 16, kMaxNesting = 16;
// A settings file holds at most some 19,000 keys, tables and memo lines; the parser's nodes for
// four million one-character ones would take hundreds of megabytes.
constexpr int kMaxItems = 40000;

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// How many times `c` repeats from `i` on.
std::size_t runOf(std::string_view text, std::size_t i, char c) {
    std::size_t n = 0;
    while (i + n < text.size() && text[i + n] == c) ++n;
    return n;
}

// The first problem the parser must not see, found by following TOML's strings and comments
// through the text: a key or header of too many dotted parts, brackets nested too deep, or a
// "\U" escape of a character of the stretch of plane 15 that the hole's characters are moved to
// (it would come back as another character, as a typed one would).
std::optional<Problem> firstProblemBeforeParsing(std::string_view text) {
    enum class In { Code, Comment, Basic, Literal, MultiBasic, MultiLiteral } in = In::Code;
    int line = 1, dots = 0, depth = 0, items = 0;
    const auto tooDeep = [&] { return Problem{Problem::Kind::TooDeep, line, 0, 0, {}, 0, {}}; };
    const auto tooMany = [&] { return Problem{Problem::Kind::TooManyItems, line, 0, 0, {}, kMaxItems, {}}; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            dots = 0;
            if (in != In::MultiBasic && in != In::MultiLiteral) in = In::Code;  // an unclosed string ends: resync
            continue;
        }
        switch (in) {
        case In::Code:
            if (c == '#') {
                in = In::Comment;
            } else if (c == '"' || c == '\'') {
                const bool multi = runOf(text, i, c) >= 3;
                in = c == '"' ? (multi ? In::MultiBasic : In::Basic) : (multi ? In::MultiLiteral : In::Literal);
                if (multi) i += 2;
            } else if (c == '.') {
                if (++dots > kMaxDots) return tooDeep();
                if (++items > kMaxItems) return tooMany();  // each part may be a table of its own
            } else if (c == '[' || c == '{') {
                dots = 0;
                if (++depth > kMaxNesting) return tooDeep();
                if (++items > kMaxItems) return tooMany();
            } else if (c == ']' || c == '}') {
                dots = 0;
                depth = std::max(0, depth - 1);
            } else if (c == '=' || c == ',') {
                dots = 0;
                if (++items > kMaxItems) return tooMany();
            }
            break;
        case In::Comment: break;
        case In::Basic:
        case In::MultiBasic:
            if (c == '\\') {
                if (i + 10 <= text.size() && text[i + 1] == 'U' &&
                    std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                                text.begin() + static_cast<std::ptrdiff_t>(i) + 10, isHex)) {
                    std::uint32_t code = 0;  // eight hex digits, checked above: always read whole
                    std::from_chars(text.data() + i + 2, text.data() + i + 10, code, 16);
                    if (code >= kMovedBase && code <= kMovedLast)
                        return Problem{Problem::Kind::NotCp936, line, 0, 0, {}, 0, utf8Of(code), Problem::Slip::None, code};
                }
                // The escaped character is passed by, unless it is a line break (counted above).
                if (i + 1 < text.size() && text[i + 1] != '\n') ++i;
            } else if (c == '"' && (in == In::Basic || runOf(text, i, c) >= 3)) {
                if (in == In::MultiBasic) i += std::min<std::size_t>(runOf(text, i, c), 5) - 1;
                in = In::Code;
            }
            break;
        case In::Literal:
        case In::MultiLiteral:
            if (c == '\'' && (in == In::Literal || runOf(text, i, c) >= 3)) {
                if (in == In::MultiLiteral) i += std::min<std::size_t>(runOf(text, i, c), 5) - 1;
                in = In::Code;
            }
            break;
        }
    }
    return std::nullopt;
}

// ---- Reading the bytes ----

// Whether the bytes are well-formed UTF-8; `bad` is the index of the first byte that is not.
bool isUtf8(std::string_view bytes, std::size_t& bad) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = characterAt(bytes, i).second;
        if (length == 0) {
            bad = i;
            return false;
        }
        i += length;
    }
    return true;
}

// The text of code page 936 bytes in UTF-8, or nothing when they are not all code page 936
// characters (a cut pair, 0x80, 0xFF, a pair the table does not map).
std::optional<std::string> fromCp936(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            text += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        if (i + 1 >= bytes.size()) return std::nullopt;
        const std::u16string pair = cp936::decode(bytes.substr(i, 2));
        // Bytes that are no character decode to the Braille signs (code page 936 has no Braille).
        if (pair.size() != 1 || (pair[0] >= 0x2800 && pair[0] <= 0x28FF)) return std::nullopt;
        text += pair;
        i += 2;
    }
    return toUtf8(text);
}

// UTF-16 after its BOM in UTF-8, or nothing when it is cut or holds a lone surrogate.
std::optional<std::string> fromUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto a = static_cast<unsigned char>(bytes[2 * k]), b = static_cast<unsigned char>(bytes[2 * k + 1]);
        text[k] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        const bool high = text[k] >= 0xD800 && text[k] <= 0xDBFF, low = text[k] >= 0xDC00 && text[k] <= 0xDFFF;
        if (low || (high && (k + 1 == text.size() || text[k + 1] < 0xDC00 || text[k + 1] > 0xDFFF))) return std::nullopt;
        if (high) ++k;
    }
    return toUtf8(text);
}

int lineAt(std::string_view text, std::size_t index) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(index), '\n'));
}

// A control byte that no text file of settings holds; tab, line feed and carriage return are text.
bool isBinaryByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == 0 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r');
}

struct Decoded {
    std::string utf8;
    TextEncoding encoding;
};

// The file's bytes as UTF-8 text.
Decoded decoded(std::string_view bytes) {
    const auto fail = [](Problem::Kind kind, int line) { throw SettingsError(Problem{kind, line, 0, 0, {}, 0, {}}); };
    const auto notText = [&](std::string_view text) {
        if (text.find('\0') != std::string_view::npos) fail(Problem::Kind::NotSettingsFile, 0);
    };
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        const bool big = bytes[0] == '\xFE';
        std::optional<std::string> text = fromUtf16(bytes.substr(2), big);
        if (!text) fail(Problem::Kind::UnknownEncoding, 0);
        notText(*text);
        return {std::move(*text), big ? TextEncoding::Utf16BigEndian : TextEncoding::Utf16LittleEndian};
    }
    const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    const std::string_view body = bom ? bytes.substr(3) : bytes;
    std::size_t bad = 0;
    if (isUtf8(body, bad)) {
        notText(body);
        return {std::string(body), bom ? TextEncoding::Utf8WithBom : TextEncoding::Utf8};
    }
    if (std::any_of(body.begin(), body.end(), isBinaryByte)) fail(Problem::Kind::NotSettingsFile, 0);
    if (!bom) {
        if (std::optional<std::string> text = fromCp936(body)) return {std::move(*text), TextEncoding::Cp936};
    }
    fail(Problem::Kind::UnknownEncoding, lineAt(body, bad));
    return {};
}

// ---- Hints ----

bool isInvisible(char32_t c) {
    return c == 0xA0 || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
           c == 0x17B5 || c == 0x180E || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
           c == 0xFFA0 || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE0FFF);
}

Problem::Slip slipOf(char32_t c) {
    if (c == 0x201C || c == 0x201D || c == 0x2018 || c == 0x2019) return Problem::Slip::ChineseQuotes;
    if (c == 0x3000) return Problem::Slip::FullWidthSpace;
    if (isInvisible(c)) return Problem::Slip::Invisible;
    return Problem::Slip::None;
}

// The slip that likely caused a syntax error on the line: the character where the parser
// stopped if it is one, else the first such character on the line.
void addSlip(Problem& problem, std::string_view text, int column, std::string_view description) {
    if (description.find("escape sequence") != std::string_view::npos) {
        problem.slip = Problem::Slip::UnknownEscape;
        return;
    }
    std::size_t i = 0;
    for (int line = 1; line < problem.fileLine && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    std::optional<std::pair<Problem::Slip, char32_t>> first;
    for (int at = 1; i < text.size() && text[i] != '\n'; ++at) {
        auto [c, length] = characterAt(text, i);
        if (length == 0) {
            c = static_cast<unsigned char>(text[i]);
            length = 1;
        }
        const Problem::Slip slip = slipOf(c);
        if (slip != Problem::Slip::None && (at == column || !first)) {
            first = {slip, c};
            if (at == column) break;
        }
        i += length;
    }
    if (first) std::tie(problem.slip, problem.character) = *first;
}

// ---- Writing ----

// A field's text, decoded as the window shows it.
std::string quoted(const Bytes& text) { return tomlString(toUtf8(cp936::decode(text))); }

// ---- Reading ----

[[noreturn]] void fail(Problem problem) { throw SettingsError(std::move(problem)); }

// The problem that comes first in the file among those found: every part of the file is checked
// on its own, so that a mistake further down never hides one above it.
class Problems {
public:
    template <class Check>
    void attempt(Check&& check) {
        try {
            check();
        } catch (const SettingsError& error) {
            keep(error.problem());
        }
    }
    void keep(const Problem& problem) {
        if (slotMayFollow && problem.kind == Problem::Kind::SlotMissing) return;
        if (!first_ || problem.fileLine < first_->fileLine) first_ = problem;
    }
    // Checking only the lines above a problem: a project's slot may be further down.
    bool slotMayFollow = false;
    const std::optional<Problem>& first() const { return first_; }
    // Whatever starts below the first problem found cannot come before it.
    bool past(const toml::node& node) const { return first_ && static_cast<int>(node.source().begin.line) > first_->fileLine; }

private:
    std::optional<Problem> first_;
};

int lineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

// Where a problem lies: the file's line, the project's slot, the key.
struct Place {
    int fileLine = 0;
    int slot = 0;
    std::string key;
    int memoLine = 0;
};

[[noreturn]] void fail(Problem::Kind kind, const Place& at, long long number = 0, std::string detail = {}) {
    fail(Problem{kind, at.fileLine, at.slot, at.memoLine, at.key, number, std::move(detail)});
}

// One text of the file as the bytes of a field of at most `limit` bytes.
Bytes fieldBytes(std::string_view utf8, int limit, const Place& at) {
    const std::u16string text = fromUtf8(backFromTheHole(utf8));
    for (const char16_t c : text)
        if (c < 0x20 || c == 0x7F) fail(Problem::Kind::ControlCharacter, at, c);
    const std::ptrdiff_t bad = cp936::firstUnencodable(text);
    if (bad >= 0) {
        std::u16string character(1, text[static_cast<std::size_t>(bad)]);
        if (character[0] >= 0xD800 && character[0] <= 0xDBFF && static_cast<std::size_t>(bad) + 1 < text.size())
            character += text[static_cast<std::size_t>(bad) + 1];
        const std::string utf8 = toUtf8(character);
        const char32_t c = characterAt(utf8, 0).first;
        fail(Problem{Problem::Kind::NotCp936, at.fileLine, at.slot, at.memoLine, at.key, 0, utf8,
                     isInvisible(c) ? Problem::Slip::Invisible : Problem::Slip::None, c});
    }
    const Bytes bytes = cp936::encode(text).value_or(Bytes());
    if (static_cast<int>(bytes.size()) > limit) fail(Problem::Kind::TooLong, at, limit);
    return bytes;
}

const toml::node& valueOf(const toml::node& node, bool ok, const Place& at) {
    if (!ok) fail(Problem::Kind::WrongType, at, 0, at.key);
    return node;
}

Bytes textOf(const toml::node& node, int limit, Place at) {
    at.fileLine = lineOf(node);
    const auto* text = valueOf(node, node.is_string(), at).as_string();
    return fieldBytes(text->get(), limit, at);
}

std::int64_t integerOf(const toml::node& node, const Place& at) {
    return valueOf(node, node.is_integer(), at).as_integer()->get();
}

// A memo's lines: an array of strings, one a line, or one string whose line breaks start lines
// (a final line break ends the last line and starts none).
std::vector<Bytes> memoOf(const toml::node& node, Place at, Problems& problems) {
    std::vector<std::pair<std::string, int>> lines;  // each with its line in the file
    if (const auto* text = node.as_string()) {
        const std::string& all = text->get();
        // A string that spans lines of the file has its lines on them, after the line break that
        // may follow the opening quotes; an escaped "\n" keeps every line on the string's line.
        const int span = static_cast<int>(node.source().end.line) - lineOf(node);
        const int breaks = static_cast<int>(std::count(all.begin(), all.end(), '\n'));
        int fileLine = lineOf(node) + (span > 0 ? std::max(0, span - breaks) : 0);
        std::size_t from = 0;
        while (from < all.size()) {
            std::size_t end = all.find('\n', from);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(from, end - from);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.emplace_back(std::move(line), fileLine);
            if (span > 0) ++fileLine;
            from = end + 1;
        }
    } else if (const auto* array = node.as_array()) {
        for (const toml::node& element : *array) {
            at.fileLine = lineOf(element);
            at.memoLine = static_cast<int>(lines.size()) + 1;
            if (element.is_string()) {
                lines.emplace_back(element.as_string()->get(), lineOf(element));
            } else {
                problems.keep(Problem{Problem::Kind::WrongType, at.fileLine, at.slot, at.memoLine, at.key, 0, at.key});
                lines.emplace_back(std::string(), lineOf(element));
            }
        }
    } else {
        at.fileLine = lineOf(node);
        valueOf(node, false, at);
    }
    at.fileLine = lineOf(node);
    at.memoLine = 0;
    if (lines.size() > static_cast<std::size_t>(kMaxMemoLines))
        problems.keep(Problem{Problem::Kind::TooManyLines, at.fileLine, at.slot, 0, at.key,
                              static_cast<long long>(lines.size()), {}});
    std::vector<Bytes> memo;
    for (const auto& [line, fileLine] : lines) {
        if (problems.first() && fileLine > problems.first()->fileLine) break;
        at.fileLine = fileLine;
        at.memoLine = static_cast<int>(memo.size()) + 1;
        memo.emplace_back();
        problems.attempt([&, &line = line] { memo.back() = fieldBytes(line, kLineWidth, at); });
    }
    return memo;
}

void readMenu(const toml::node& node, Settings& settings, Problems& problems) {
    Place at{lineOf(node), 0, "menu"};
    const auto* menu = valueOf(node, node.is_table(), at).as_table();
    for (const auto& [key, value] : *menu) problems.attempt([&, &key = key, &value = value] {
        if (problems.past(value)) return;
        const Place place{lineOf(value), 0, std::string(key.str())};
        if (key == "suffix") {
            settings.suffix = textOf(value, kMenuSuffixWidth, place);
        } else if (key == "title") {
            settings.title = textOf(value, kMenuTitleWidth, place);
        } else if (key == "count") {
            const std::int64_t count = integerOf(value, place);
            if (count < 0 || count > kProjectSlots) fail(Problem::Kind::CountOutOfRange, place, count);
            settings.count = static_cast<int>(count);
        } else {
            fail(Problem::Kind::UnknownKey, place, 0, "menu." + backFromTheHole(key.str()));
        }
    });
}

// A project; its slot is 0 when it has none that is right (a problem is kept for it).
ProjectSettings readProject(const toml::node& node, Problems& problems) {
    Place at{lineOf(node), 0, "project"};
    const auto* table = valueOf(node, node.is_table(), at).as_table();
    ProjectSettings project;
    // The slot first, so that every other problem can name it.
    problems.attempt([&] {
        const toml::node* slot = table->get("slot");
        if (!slot) fail(Problem::Kind::SlotMissing, at);
        const std::int64_t p = integerOf(*slot, Place{lineOf(*slot), 0, "slot"});
        if (!isProjectSlot(static_cast<int>(std::clamp<std::int64_t>(p, -1, kProjectSlots + 1))))
            fail(Problem::Kind::SlotOutOfRange, Place{lineOf(*slot), 0, "slot"}, p);
        project.slot = static_cast<int>(p);
    });
    for (const auto& [key, value] : *table) problems.attempt([&, &key = key, &value = value] {
        if (problems.past(value)) return;
        const Place place{lineOf(value), project.slot, std::string(key.str())};
        if (key == "slot") return;
        if (key == "name") {
            project.name = textOf(value, kNameWidth, place);
            if (isBlank(*project.name)) fail(Problem::Kind::BlankName, place);
        } else if (key == "memo") {
            project.memo = memoOf(value, place, problems);
        } else {
            fail(Problem::Kind::UnknownKey, place, 0, "project." + backFromTheHole(key.str()));
        }
    });
    return project;
}

// The settings of a parsed file, and the first of its problems.
Settings settingsOf(const toml::table& root, Problems& problems) {
    Settings settings;
    std::set<int> slots;
    for (const auto& [key, value] : root) problems.attempt([&, &key = key, &value = value] {
        if (problems.past(value)) return;
        if (key == "menu") {
            readMenu(value, settings, problems);
        } else if (key == "project") {
            const Place at{lineOf(value), 0, "project"};
            const auto* projects = valueOf(value, value.is_array(), at).as_array();
            for (const toml::node& node : *projects) {
                if (problems.past(node)) break;  // the projects are in the file's order
                problems.attempt([&] {
                ProjectSettings project = readProject(node, problems);
                if (project.slot == 0) return;
                if (!slots.insert(project.slot).second)
                    fail(Problem::Kind::SlotTwice, Place{lineOf(node), project.slot, "slot"}, project.slot);
                settings.projects.push_back(std::move(project));
                });
            }
        } else {
            fail(Problem::Kind::UnknownKey, Place{lineOf(value), 0, std::string(key.str())}, 0, backFromTheHole(key.str()));
        }
    });
    // In slot order. Not by std::sort: its copy for these large elements alone took 40 kB of the
    // Windows program, and there are at most 47 of them, each slot once.
    std::vector<ProjectSettings> ordered;
    for (int p = 1; p <= kProjectSlots; ++p)
        for (ProjectSettings& project : settings.projects)
            if (project.slot == p) ordered.push_back(std::move(project));
    settings.projects = std::move(ordered);
    return settings;
}

// The file's UTF-8 text checked whole: the problem the parser need not see or the parser's
// first error, unless a problem of the lines above it comes first.
Settings checked(std::string_view text) {
    int refusedLine = 0;
    char32_t refused = 0;
    const std::string parsed = movedOutOfTheHole(text, refusedLine, refused);
    std::optional<Problem> stop = firstProblemBeforeParsing(text);
    if (refusedLine != 0 && (!stop || refusedLine < stop->fileLine))
        stop = Problem{Problem::Kind::NotCp936, refusedLine, 0, 0, {}, 0, utf8Of(refused), Problem::Slip::None, refused};
    toml::table root;
    if (!stop) {
        try {
            root = toml::parse(parsed);
        } catch (const toml::parse_error& error) {
            const std::string description = backFromTheHole(error.description());
            stop = Problem{Problem::Kind::Syntax, static_cast<int>(error.source().begin.line), 0, 0, {}, 0, description};
            addSlip(*stop, text, static_cast<int>(error.source().begin.column), description);
        }
    }
    Problems problems;
    if (!stop) {
        Settings settings = settingsOf(root, problems);
        if (problems.first()) fail(*problems.first());
        return settings;
    }
    // The lines above the stop, when they are whole TOML on their own: a problem of theirs comes
    // first. A project whose slot would come below the stop is not missing it.
    std::size_t end = 0;
    for (int line = 1; line < stop->fileLine && end < parsed.size(); ++end)
        if (parsed[end] == '\n') ++line;
    problems.slotMayFollow = true;
    if (end > 0) {
        try {
            settingsOf(toml::parse(std::string_view(parsed).substr(0, end)), problems);
        } catch (const toml::parse_error&) {
        }
    }
    const std::optional<Problem>& above = problems.first();
    if (above && above->fileLine < stop->fileLine) fail(*above);
    fail(*stop);
}

}  // namespace

SettingsError::SettingsError(Problem problem)
    : std::runtime_error("settings: " + problem.detail), problem_(std::move(problem)) {}

Bytes withoutPadding(const Bytes& text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == Bytes::npos ? Bytes() : text.substr(0, end + 1);
}

Settings readPlugin(const PluginFile& plugin) {
    Settings settings;
    const Configuration config = plugin.readConfiguration();
    settings.suffix = withoutPadding(config.suffix);
    settings.title = withoutPadding(config.title);
    // The window caps a count past the plug-in's slots at 47 when it shows it; so does this.
    settings.count = std::min(config.count, kProjectSlots);
    for (int p = 1; p <= kProjectSlots; ++p) {
        const Project read = plugin.readProject(p);
        ProjectSettings project{p, {}, {}};
        const Bytes name = withoutPadding(read.name);
        if (!isBlank(name)) project.name = name;
        // A project with a name gets its memo even when it has no page, so that importing it
        // leaves no page count of an earlier memo behind.
        if (project.name || !read.lines.empty()) {
            project.memo.emplace();
            for (const Bytes& line : read.lines) project.memo->push_back(withoutPadding(line));
            settings.projects.push_back(std::move(project));
        }
    }
    return settings;
}

std::string tomlString(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (const auto b = static_cast<unsigned char>(c); b < 0x20 || b == 0x7F) {
                    out += "\\u00";
                    out += kHex[b >> 4];
                    out += kHex[b & 0xF];
                } else {
                    out += c;  // every other character as it is, a multi-byte one byte by byte
                }
        }
    }
    return out + '"';
}

std::string toToml(const Settings& settings, LineEnd lineEnd) {
    std::string out = "# Talvo ConfigTool settings\n";
    if (settings.suffix || settings.title || settings.count) {
        out += "[menu]\n";
        if (settings.suffix) out += "suffix = " + quoted(*settings.suffix) + "\n";
        if (settings.title) out += "title = " + quoted(*settings.title) + "\n";
        if (settings.count) out += "count = " + std::to_string(*settings.count) + "\n";
    }
    for (const ProjectSettings& project : settings.projects) {
        out += "\n[[project]]\nslot = " + std::to_string(project.slot) + "\n";
        if (project.name) out += "name = " + quoted(*project.name) + "\n";
        if (!project.memo) continue;
        if (project.memo->empty()) {
            out += "memo = []\n";
            continue;
        }
        out += "memo = [\n";
        for (const Bytes& line : *project.memo) out += "  " + quoted(line) + ",\n";
        out += "]\n";
    }
    if (lineEnd == LineEnd::Lf) return out;
    // No line break lies inside a string (tomlString escapes them), so every one ends a line.
    std::string crlf;
    crlf.reserve(out.size() + static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')));
    for (const char c : out) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

ParsedSettings parseSettingsText(std::string_view bytes) {
    Decoded text = decoded(bytes);
    return {checked(text.utf8), text.encoding};
}

Settings parseToml(std::string_view text) { return parseSettingsText(text).settings; }

// ---- Files ----

namespace {

void check(int error) {
    if (error != 0) throw PluginError(describeSystemError(error));
}

// A file opened here, closed however the reading or writing ends.
class OpenFile {
public:
    OpenFile(FileApi& api, FileApi::Handle handle) : api_(api), handle_(handle) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (open_) api_.close(handle_);
    }
    FileApi::Handle handle() const { return handle_; }
    void close() {
        open_ = false;
        check(api_.close(handle_));
    }

private:
    FileApi& api_;
    FileApi::Handle handle_;
    bool open_ = true;
};

}  // namespace

std::string readTextFile(const std::string& path, FileApi& api) {
    if (path.empty()) throw PluginError(kInvalidFilenameText);
    FileApi::Handle handle = -1;
    check(api.openForReading(path, handle));
    OpenFile file(api, handle);
    std::int64_t length = 0;
    check(api.size(handle, length));
    if (length < 0 || static_cast<std::uint64_t>(length) > kMaxSettingsFileBytes)
        fail(Problem{Problem::Kind::TooBig, 0, 0, 0, {}, static_cast<long long>(kMaxSettingsFileBytes), {}});
    std::string text(static_cast<std::size_t>(length), '\0');
    std::size_t got = 0;
    check(api.seek(handle, 0));
    check(api.read(handle, text.data(), text.size(), got));
    if (got != text.size()) throw PluginError(kReadBeyondEndText);
    file.close();
    return text;
}

void writeTextFile(const std::string& path, std::string_view text, FileApi& api) {
    if (path.empty()) throw PluginError(kInvalidFilenameText);
    // Beside the file, so that the rename stays on its volume; a name left over from an
    // interrupted run is passed by.
    std::string temporary;
    FileApi::Handle handle = -1;
    for (int n = 0;; ++n) {
        temporary = path + (n == 0 ? std::string() : "." + std::to_string(n)) + ".tmp";
        const int error = api.create(temporary, handle);
        if (error == 0) break;
        if (!FileApi::alreadyExists(error) || n == 99) check(error);
    }
    try {
        OpenFile file(api, handle);
        std::size_t put = 0;
        check(api.write(handle, text.data(), text.size(), put));
        if (put != text.size()) throw PluginError(kDiskFullText);
        check(api.flush(handle));
        file.close();
        check(api.replace(temporary, path));
    } catch (...) {
        api.remove(temporary);
        throw;
    }
}

}  // namespace talvo::settings
