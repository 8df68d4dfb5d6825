// Checking a settings file's text whole: decoded, checked before the parser, parsed, read; the first problem wins.
#include <optional>
#include <utility>

#include "ReadingInternal.h"

namespace talvo::settings::detail {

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

}  // namespace talvo::settings::detail

namespace talvo::settings {

using detail::checked;
using detail::Decoded;
using detail::decoded;

SettingsError::SettingsError(Problem problem)
    : std::runtime_error("settings: " + problem.detail), problem_(std::move(problem)) {}

ParsedSettings parseSettingsText(std::string_view bytes) {
    Decoded text = decoded(bytes);
    return {checked(text.utf8), text.encoding};
}

Settings parseToml(std::string_view text) { return parseSettingsText(text).settings; }

}  // namespace talvo::settings
