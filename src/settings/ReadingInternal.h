#pragma once
// The settings library's reading of a parsed file into values, shared by Reading.cpp and
// Parsing.cpp; not for use outside src/settings.

#include <optional>
#include <string>

#include "SettingsInternal.h"
#include "Toml.h"

namespace talvo::settings::detail {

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

inline int lineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

// Where a problem lies: the file's line, the project's slot, the key.
struct Place {
    int fileLine = 0;
    int slot = 0;
    std::string key;
    int memoLine = 0;
};

[[noreturn]] void fail(Problem::Kind kind, const Place& at, long long number = 0, std::string detail = {});

// The settings of a parsed file, and the first of its problems.
Settings settingsOf(const toml::table& root, Problems& problems);

}  // namespace talvo::settings::detail
