#pragma once
// toml++ as this library uses it, the same in every file that includes it. C++ streams and
// locales stay out of the program (in the static Windows exe they were half of it): toml++ is
// header-only, so that only what is called gets compiled in, not its reading from streams and
// files; without its formatters (the settings text is written by Settings.cpp itself); and with
// floats read by std::from_chars, which toml++ leaves to a stringstream for GCC and clang.
//
// toml++ 3.3.0's parser states some of its expectations about the text as assertions that a
// release build compiled by clang turns into assumptions (__builtin_assume): on text that breaks
// them, such as a table header "[" followed by a control character, the parser would run on
// with behaviour the compiler may have optimised away. Past every one of them the parser checks
// the text again and reports the error, as GCC's builds (where the assumptions are no-ops) show.
// So they are checks of nothing here, in every build and with every compiler.
#include <version>  // names the standard library, for the float reading below

#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_FORMATTERS 0
#if defined(__GLIBCXX__)
#define TOML_FLOAT_CHARCONV 1
#else
#define TOML_FLOAT_CHARCONV 0  // Emscripten's libc++ has no from_chars for floats
#endif
#include <toml++/impl/preprocessor.h>
#undef TOML_ASSERT_ASSUME
#define TOML_ASSERT_ASSUME(expr) static_assert(true)

#include <toml++/toml.h>
