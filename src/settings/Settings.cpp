#include "Settings.h"

#include <algorithm>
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

// A character past U+FFFF in UTF-8.
std::string utf8Of(char32_t c) {
    const char32_t v = c - 0x10000;
    return toUtf8(std::u16string{static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))});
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
            out += utf8Of(kMovedBase + (c - kMovedFrom));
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
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = characterAt(text, i);
        if (c >= kMovedBase && c <= kMovedLast) {
            out += toUtf8(std::u16string(1, static_cast<char16_t>(kMovedFrom + (c - kMovedBase))));
            i += length;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// ---- Writing ----

// A field's text, decoded as the window shows it.
std::string quoted(const Bytes& text) { return tomlString(toUtf8(cp936::decode(text))); }

// ---- Reading ----

[[noreturn]] void fail(Problem problem) { throw SettingsError(std::move(problem)); }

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
        fail(Problem::Kind::NotCp936, at, 0, toUtf8(character));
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
std::vector<Bytes> memoOf(const toml::node& node, Place at) {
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
            lines.emplace_back(valueOf(element, element.is_string(), at).as_string()->get(), lineOf(element));
        }
    } else {
        at.fileLine = lineOf(node);
        valueOf(node, false, at);
    }
    at.fileLine = lineOf(node);
    at.memoLine = 0;
    if (lines.size() > static_cast<std::size_t>(kMaxMemoLines))
        fail(Problem::Kind::TooManyLines, at, static_cast<long long>(lines.size()));
    std::vector<Bytes> memo;
    for (const auto& [line, fileLine] : lines) {
        at.fileLine = fileLine;
        at.memoLine = static_cast<int>(memo.size()) + 1;
        memo.push_back(fieldBytes(line, kLineWidth, at));
    }
    return memo;
}

void readMenu(const toml::node& node, Settings& settings) {
    Place at{lineOf(node), 0, "menu"};
    const auto* menu = valueOf(node, node.is_table(), at).as_table();
    for (const auto& [key, value] : *menu) {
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
    }
}

ProjectSettings readProject(const toml::node& node) {
    Place at{lineOf(node), 0, "project"};
    const auto* table = valueOf(node, node.is_table(), at).as_table();
    ProjectSettings project;
    // The slot first, so that every other problem can name it.
    const toml::node* slot = table->get("slot");
    if (!slot) fail(Problem::Kind::SlotMissing, at);
    const std::int64_t p = integerOf(*slot, Place{lineOf(*slot), 0, "slot"});
    if (!isProjectSlot(static_cast<int>(std::clamp<std::int64_t>(p, -1, kProjectSlots + 1))))
        fail(Problem::Kind::SlotOutOfRange, Place{lineOf(*slot), 0, "slot"}, p);
    project.slot = static_cast<int>(p);
    for (const auto& [key, value] : *table) {
        const Place place{lineOf(value), project.slot, std::string(key.str())};
        if (key == "slot") continue;
        if (key == "name") {
            project.name = textOf(value, kNameWidth, place);
            if (isBlank(*project.name)) fail(Problem::Kind::BlankName, place);
        } else if (key == "memo") {
            project.memo = memoOf(value, place);
        } else {
            fail(Problem::Kind::UnknownKey, place, 0, "project." + backFromTheHole(key.str()));
        }
    }
    return project;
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

Settings parseToml(std::string_view text) {
    int refusedLine = 0;
    char32_t refused = 0;
    const std::string parsed = movedOutOfTheHole(text, refusedLine, refused);
    if (refusedLine != 0) fail(Problem{Problem::Kind::NotCp936, refusedLine, 0, 0, {}, 0, utf8Of(refused)});
    toml::table root;
    try {
        root = toml::parse(parsed);
    } catch (const toml::parse_error& error) {
        fail(Problem{Problem::Kind::Syntax, static_cast<int>(error.source().begin.line), 0, 0, {}, 0,
                     backFromTheHole(error.description())});
    }
    Settings settings;
    std::set<int> slots;
    for (const auto& [key, value] : root) {
        if (key == "menu") {
            readMenu(value, settings);
        } else if (key == "project") {
            const Place at{lineOf(value), 0, "project"};
            const auto* projects = valueOf(value, value.is_array(), at).as_array();
            for (const toml::node& node : *projects) {
                ProjectSettings project = readProject(node);
                if (!slots.insert(project.slot).second)
                    fail(Problem::Kind::SlotTwice, Place{lineOf(node), project.slot, "slot"}, project.slot);
                settings.projects.push_back(std::move(project));
            }
        } else {
            fail(Problem::Kind::UnknownKey, Place{lineOf(value), 0, std::string(key.str())}, 0, backFromTheHole(key.str()));
        }
    }
    // In slot order. Not by std::sort: its copy for these large elements alone took 40 kB of the
    // Windows program, and there are at most 47 of them, each slot once.
    std::vector<ProjectSettings> ordered;
    for (int p = 1; p <= kProjectSlots; ++p)
        for (ProjectSettings& project : settings.projects)
            if (project.slot == p) ordered.push_back(std::move(project));
    settings.projects = std::move(ordered);
    return settings;
}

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
