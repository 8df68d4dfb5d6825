// Whatever bytes a field holds, decoding and encoding again must give them back unchanged, so
// that saving a file the user did not edit never alters it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Cp936.h"
#include "Cp936Table.h"
#include "TextFormat.h"

namespace talvo::cp936 {
namespace {

using test::codes;
using test::hex;

// The tables a sweep runs with: Windows' own, which maps every well-formed pair, and GBK's, the
// same without the private-use characters, which leaves 2,149 well-formed pairs unmapped.
struct Table {
    const char* name;
    std::vector<char16_t> pairs;
};

const std::vector<Table>& tables() {
    static const std::vector<Table> all = [] {
        std::vector<char16_t> windows(std::begin(kDoubleByteTable), std::end(kDoubleByteTable));
        std::vector<char16_t> gbk = windows;
        for (char16_t& c : gbk)
            if (c >= 0xE000 && c <= 0xF8FF) c = 0;
        return std::vector<Table>{{"Windows", windows}, {"GBK", gbk}};
    }();
    return all;
}

// What is wrong with the decoded text of bytes without a zero byte, or an empty string when all is
// well: it must encode back to the same bytes and show no control character (no line break
// either), no replacement character, and no "?" that was not in the bytes.
std::string checkRoundTrip(const std::string& bytes, const Table& table) {
    const std::u16string text = decodeWithTable(bytes, table.pairs.data());
    const auto encoded = encode(text);
    if (!encoded) return "cannot encode the decoded text at " + std::to_string(firstUnencodable(text));
    if (*encoded != bytes) return "encodes back to " + hex(*encoded);
    if (byteLength(text) != static_cast<int>(bytes.size())) return "byteLength " + std::to_string(byteLength(text));
    for (const char16_t u : text) {
        if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return "decodes to control character " + codes({&u, 1});
        if (u == 0xFFFD) return "decodes to U+FFFD";
    }
    if (std::count(text.begin(), text.end(), u'?') != std::count(bytes.begin(), bytes.end(), '?'))
        return "decodes to a \"?\" of its own";
    return {};
}

// Collects the first few failures of a long run, so that a broken converter does not flood the log.
class Failures {
public:
    void check(const std::string& bytes, const std::string& problem) {
        if (problem.empty()) return;
        if (++count_ <= 10) report_ += "\n  " + hex(bytes) + ": " + problem;
    }
    bool none() const { return count_ == 0; }
    std::string report() const { return std::to_string(count_) + " failing:" + report_; }

private:
    long count_ = 0;
    std::string report_;
};

TEST(Cp936Lossless, RandomBytesRoundTrip) {
    std::mt19937 random(936);
    std::uniform_int_distribution<int> length(0, 200);
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<int> high(0x80, 0xFF);
    std::uniform_int_distribution<int> low(0x01, 0x7F);
    // Bytes next to the edges of the lead and trail ranges, and the ones that show as signs.
    const std::string awkward = "\x01\x09\x0A\x0D\x1F\x3F\x40\x7E\x7F\x80\x81\xA0\xA1\xFE\xFF";
    std::uniform_int_distribution<std::size_t> pick(0, awkward.size() - 1);

    for (const Table& table : tables()) {
        SCOPED_TRACE(table.name);
        Failures failures;
        for (int run = 0; run < 20000; ++run) {
            std::string bytes(static_cast<std::size_t>(length(random)), ' ');
            for (char& b : bytes) {
                const int k = kind(random);
                b = static_cast<char>(k < 60 ? high(random) : k < 85 ? low(random) : awkward[pick(random)]);
            }
            failures.check(bytes, checkRoundTrip(bytes, table));
        }
        EXPECT_TRUE(failures.none()) << failures.report();
    }
    std::printf("figure: 20000 random byte strings decoded and encoded back, with each table\n");
}

// Every byte and every pair of bytes at the start, in the middle and at the end of a field of
// each width the plug-in uses, the rest of the field filled with "A".
TEST(Cp936Lossless, EveryByteAndPairInEveryFieldWidth) {
    long patterns = 0;
    for (const Table& table : tables()) {
        SCOPED_TRACE(table.name);
        Failures failures;
        for (const int width : {26, 28, 38, 40, 160}) {
            for (const int at : {0, width / 2, width - 2}) {
                std::string bytes(static_cast<std::size_t>(width), 'A');
                for (int pair = 0; pair < 0x10000; ++pair) {
                    bytes[at] = static_cast<char>(pair >> 8);
                    bytes[at + 1] = static_cast<char>(pair & 0xFF);
                    ++patterns;
                    if (bytes[at] != 0 && bytes[at + 1] != 0) {
                        failures.check(bytes, checkRoundTrip(bytes, table));
                    } else {
                        // A zero byte shows as its sign, which is never written back.
                        const std::u16string text = decodeWithTable(bytes, table.pairs.data());
                        if (text.find(u'\u2400') == std::u16string::npos) failures.check(bytes, "zero byte not shown");
                        else if (encode(text)) failures.check(bytes, "zero byte encoded");
                    }
                }
            }
            for (const int at : {0, width / 2, width - 1}) {
                std::string bytes(static_cast<std::size_t>(width), 'A');
                for (int b = 0x01; b <= 0xFF; ++b) {
                    bytes[at] = static_cast<char>(b);
                    ++patterns;
                    failures.check(bytes, checkRoundTrip(bytes, table));
                }
            }
        }
        EXPECT_TRUE(failures.none()) << failures.report();
    }
    std::printf("figure: %ld byte patterns swept through decode and encode\n", patterns);
}

// A well-formed pair, mapped or not, takes its two bytes and no more: the Chinese text after it
// reads as it would alone. Any other pair ends with its second byte standing on its own.
TEST(Cp936Lossless, TextAfterEveryPairDecodesAsItself) {
    const std::string after = "\xD6\xD0\xCE\xC4";  // 中文
    for (const Table& table : tables()) {
        SCOPED_TRACE(table.name);
        Failures failures;
        for (int lead = 0x01; lead <= 0xFF; ++lead)
            for (int trail = 0x01; trail <= 0xFF; ++trail) {
                const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string text = decodeWithTable(pair + after, table.pairs.data());
                const bool wellFormed = lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
                const std::u16string alone =
                    wellFormed ? u"中文" : decodeWithTable(pair.substr(1) + after, table.pairs.data());
                if (text.size() < alone.size() || text.compare(text.size() - alone.size(), alone.size(), alone) != 0)
                    failures.check(pair + after, "decodes to " + codes(text));
                else if (wellFormed && text.size() - alone.size() != (decodeWithTable(pair, table.pairs.data()).size()))
                    failures.check(pair + after, "the pair decodes differently before text: " + codes(text));
            }
        EXPECT_TRUE(failures.none()) << failures.report();
    }
}

}  // namespace
}  // namespace talvo::cp936
