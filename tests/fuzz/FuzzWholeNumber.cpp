// Whole-number conversion on arbitrary text.
//
// parseWholeNumber agrees with a plain reference written here from the rule (leading spaces, an
// optional sign, decimal digits, or hexadecimal digits after "$", "x" or "0x" in any case, within
// the 32-bit range); toWholeNumber throws ConversionError exactly where parseWholeNumber fails.
// Every 32-bit number written by QString::number, in decimal or in any hexadecimal form, converts
// back to itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "FuzzCheck.h"
#include "WholeNumber.h"

namespace {

std::optional<std::int32_t> reference(const QString& text) {
    std::string s;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F) return std::nullopt;  // only ASCII signs and digits count
        s.push_back(static_cast<char>(c.unicode()));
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

void checkText(const QString& text) {
    const std::optional<std::int32_t> parsed = talvo::parseWholeNumber(text);
    FUZZ_CHECK(parsed == reference(text));

    bool threw = false;
    try {
        FUZZ_CHECK(talvo::toWholeNumber(text) == parsed);
    } catch (const talvo::ConversionError& error) {
        threw = true;
        FUZZ_CHECK(error.what()[0] != '\0');
    }
    FUZZ_CHECK(threw == !parsed.has_value());
}

void checkRoundTrip(std::int32_t v, std::uint8_t form) {
    FUZZ_CHECK(talvo::parseWholeNumber(QString::number(v)) == v);
    FUZZ_CHECK(talvo::parseWholeNumber(QStringLiteral("   ") + QString::number(v)) == v);
    if (v >= 0) FUZZ_CHECK(talvo::parseWholeNumber(QStringLiteral("+") + QString::number(v)) == v);

    static const char* const prefixes[] = {"$", "x", "X", "0x", "0X"};
    const std::int64_t magnitude = v < 0 ? -static_cast<std::int64_t>(v) : v;
    QString digits = QString::number(magnitude, 16);
    if (form & 8) digits = digits.toUpper();
    QString written = QString(static_cast<qsizetype>(form >> 4), u' ');
    if (v < 0) written += u'-';
    written += QLatin1String(prefixes[(form & 7) % 5]) + digits;
    FUZZ_CHECK(talvo::parseWholeNumber(written) == v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks how the rest becomes text: Latin-1, UTF-8 or raw UTF-16.
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const auto restSize = static_cast<qsizetype>(size - 1);
    QString text;
    switch (data[0] % 3) {
    case 0: text = QString::fromLatin1(rest, restSize); break;
    case 1: text = QString::fromUtf8(rest, restSize); break;
    default:
        for (qsizetype i = 0; i + 1 < restSize; i += 2)
            text.append(QChar(static_cast<char16_t>(data[1 + i] | data[2 + i] << 8)));
    }
    checkText(text);

    if (size >= 6) {
        const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(data[1]) | data[2] << 8 |
                                                 data[3] << 16 | static_cast<std::uint32_t>(data[4]) << 24);
        checkRoundTrip(v, data[5]);
    }
    return 0;
}
