// Reading settings into values: a parsed file's keys checked one by one and turned into field bytes.
#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "Cp936.h"
#include "FieldCoding.h"
#include "PluginLayout.h"
#include "ReadingInternal.h"
#include "Utf8.h"

namespace talvo::settings::detail {

void fail(Problem::Kind kind, const Place& at, long long number, std::string detail) {
    fail(Problem{kind, at.fileLine, at.slot, at.memoLine, at.key, number, std::move(detail)});
}

namespace {

using utf8::fromUtf8;
using utf8::toUtf8;

// An unknown key as a message shows it, shortened: a key may be megabytes long.
std::string unknownKey(std::string_view table, std::string_view key) {
    return shortened(backFromTheHole(std::string(table) + std::string(key)), kShownCharacters);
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
        // may follow the opening quotes. Where the string's lines are not the file's (an escaped
        // "\n", a line ending in a backslash that joins the next), each is at the string's start.
        const int span = static_cast<int>(node.source().end.line) - lineOf(node);
        const int breaks = static_cast<int>(std::count(all.begin(), all.end(), '\n'));
        const bool linesOfTheFile = span > 0 && (span == breaks || span == breaks + 1);
        int fileLine = lineOf(node) + (linesOfTheFile ? span - breaks : 0);
        // Counted without being split: past 396 lines only one more is kept, for its problems.
        const long long count = breaks + (!all.empty() && all.back() != '\n' ? 1 : 0);
        if (count > kMaxMemoLines)
            problems.keep(Problem{Problem::Kind::TooManyLines, lineOf(node), at.slot, 0, at.key, count, {}});
        std::size_t from = 0;
        while (from < all.size() && lines.size() <= static_cast<std::size_t>(kMaxMemoLines)) {
            std::size_t end = all.find('\n', from);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(from, end - from);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.emplace_back(std::move(line), fileLine);
            if (linesOfTheFile) ++fileLine;
            from = end + 1;
        }
    } else if (const auto* array = node.as_array()) {
        if (array->size() > static_cast<std::size_t>(kMaxMemoLines))
            problems.keep(Problem{Problem::Kind::TooManyLines, lineOf(node), at.slot, 0, at.key,
                                  static_cast<long long>(array->size()), {}});
        for (const toml::node& element : *array) {
            if (lines.size() > static_cast<std::size_t>(kMaxMemoLines)) break;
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
            fail(Problem::Kind::UnknownKey, place, 0, unknownKey("menu.", key.str()));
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
            fail(Problem::Kind::UnknownKey, place, 0, unknownKey("project.", key.str()));
        }
    });
    return project;
}

}  // namespace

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
            fail(Problem::Kind::UnknownKey, Place{lineOf(value), 0, std::string(key.str())}, 0, unknownKey("", key.str()));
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

}  // namespace talvo::settings::detail
