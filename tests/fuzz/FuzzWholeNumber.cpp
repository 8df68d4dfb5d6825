// Whole-number conversion on arbitrary text.
//
// parseWholeNumber agrees with a plain reference written here from the rule (leading spaces, an
// optional sign, decimal digits, or hexadecimal digits after "$", "x" or "0x" in any case, within
// the 32-bit range); toWholeNumber throws ConversionError exactly where parseWholeNumber fails.
// Every 32-bit number written in decimal, or in any hexadecimal form, converts back to itself.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "Text.h"
#include "WholeNumber.h"

using talvo::form::Text;

namespace {

std::optional<std::int32_t> reference(const Text& text) {
    std::string s;
    for (const char16_t c : text) {
        if (c > 0x7F) return std::nullopt;  // only ASCII signs and digits count
        s.push_back(static_cast<char>(c));
    }
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));

    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }

    std::string digits;
    const char* allowed = "0123456789";
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        digits = s.substr(2);
        allowed = "0123456789abcdefABCDEF";
    } else if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
        digits = s.substr(1);
        allowed = "0123456789abcdefABCDEF";
    } else {
        digits = s;
    }
    const bool hex = allowed[10] != '\0';
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos) return std::nullopt;

    // Drop leading zeros (keeping one digit), then compare against the range by length first.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > (hex ? 8u : 10u)) return std::nullopt;
    const long long magnitude = std::stoll(digits, nullptr, hex ? 16 : 10);
    if (magnitude > (negative ? 2147483648LL : 2147483647LL)) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

void checkText(const Text& text) {
    const std::optional<std::int32_t> parsed = talvo::form::parseWholeNumber(text);
    FUZZ_CHECK(parsed == reference(text));

    bool threw = false;
    try {
        FUZZ_CHECK(talvo::form::toWholeNumber(text) == parsed);
    } catch (const talvo::form::ConversionError& error) {
        threw = true;
        // The text names the offending text as it was.
        FUZZ_CHECK(error.text() == u"'" + text + u"' is not a valid integer value");
    }
    FUZZ_CHECK(threw == !parsed.has_value());
}

// ASCII as text.
Text ascii(const std::string& s) { return Text(s.begin(), s.end()); }

void checkRoundTrip(std::int32_t v, std::uint8_t form) {
    const Text decimal = talvo::form::decimal(v);
    FUZZ_CHECK(talvo::form::parseWholeNumber(decimal) == v);
    FUZZ_CHECK(talvo::form::parseWholeNumber(u"   " + decimal) == v);
    if (v >= 0) FUZZ_CHECK(talvo::form::parseWholeNumber(u"+" + decimal) == v);

    static const char* const prefixes[] = {"$", "x", "X", "0x", "0X"};
    const std::int64_t magnitude = v < 0 ? -static_cast<std::int64_t>(v) : v;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, 16).ptr;
    std::string digits(buffer, end);
    if (form & 8)
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    std::string written(static_cast<std::size_t>(form >> 4), ' ');
    if (v < 0) written += '-';
    written += prefixes[(form & 7) % 5] + digits;
    FUZZ_CHECK(talvo::form::parseWholeNumber(ascii(written)) == v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks how the rest becomes text: Latin-1, UTF-8 or raw UTF-16.
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    Text text;
    switch (data[0] % 3) {
    case 0:
        for (const char c : rest) text.push_back(static_cast<unsigned char>(c));
        break;
    case 1: text = talvo::form::fromUtf8(rest); break;
    default:
        for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
            text.push_back(static_cast<char16_t>(data[1 + i] | data[2 + i] << 8));
    }
    checkText(text);

    if (size >= 6) {
        const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(data[1]) | data[2] << 8 |
                                                 data[3] << 16 | static_cast<std::uint32_t>(data[4]) << 24);
        checkRoundTrip(v, data[5]);
    }
    return 0;
}
