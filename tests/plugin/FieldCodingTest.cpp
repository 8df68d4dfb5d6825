#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "FieldCoding.h"
#include "PluginTestSupport.h"

namespace talvo {
namespace {

using test::padded;
using test::spaces;

const Bytes kChinese = "\xD6\xD0\xCE\xC4";  // two Chinese characters, four bytes

Bytes counting(int n) {  // "0123456789012..." of n bytes, so that every cut shows
    Bytes text;
    for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('0' + i % 10));
    return text;
}

TEST(FieldCoding, PadToWidthPadsWithSpacesAndNeverShortens) {
    const struct { Bytes text; int width; Bytes expected; } cases[] = {
        {"", 30, spaces(30)},
        {"ABC", 26, "ABC" + spaces(23)},
        {kChinese, 6, kChinese + "  "},
        {counting(40), 40, counting(40)},
        {counting(45), 40, counting(45)},
        {"ABC", 0, "ABC"},
    };
    for (const auto& c : cases) EXPECT_EQ(padToWidth(c.text, c.width), c.expected) << c.text << "/" << c.width;
}

TEST(FieldCoding, EncodeFieldGivesExactlyTheWidth) {
    const struct { Bytes text; int width; Bytes expected; } cases[] = {
        {"ABC", 26, "ABC" + spaces(23)},
        {"", 28, spaces(28)},
        {counting(38), 38, counting(38)},
        {counting(30), 28, counting(28)},
        {"A" + kChinese, 4, "A\xD6\xD0\xCE"},            // cut inside the second character
        {Bytes("A\0B", 3), 5, Bytes("A\0B  ", 5)},       // a zero byte is written as it is
        {"  ", 4, spaces(4)},
    };
    for (const auto& c : cases) {
        const Bytes field = encodeField(c.text, c.width);
        EXPECT_EQ(field, c.expected) << c.text << "/" << c.width;
        EXPECT_EQ(field.size(), static_cast<std::size_t>(c.width));
    }
}

TEST(FieldCoding, DecodeFieldStopsAtTheFirstZeroByte) {
    const struct { Bytes field; Bytes expected; } cases[] = {
        {Bytes("\0ABC", 4) + spaces(34), ""},
        {Bytes("AB\0CD\0", 6), "AB"},
        {Bytes(26, '\0'), ""},
        {counting(38), counting(38)},
        {"ABC" + spaces(35), "ABC" + spaces(35)},  // trailing spaces stay
        {Bytes("\xD6\xD0\xFF\x80\0\x41", 6), "\xD6\xD0\xFF\x80"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeField(c.field), c.expected);
}

TEST(FieldCoding, BlankMeansOnlyCodesUpTo32) {
    const struct { Bytes text; bool blank; } cases[] = {
        {"", true},
        {spaces(28), true},
        {Bytes("\t\r\n\x01\x1F \0", 7), true},
        {" a ", false},
        {"\x21", false},
        {"\x7F", false},
        {"\x80", false},
        {"\xA1\xA1", false},  // the full-width space is a character of its own
        {"  \xFF  ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isBlank(c.text), c.blank) << '"' << c.text << '"';
}

TEST(FieldCoding, CountsKeepTheLowEightBits) {
    const struct { std::int32_t count; std::uint8_t stored; } cases[] = {
        {0, 0}, {1, 1}, {47, 0x2F}, {99, 99}, {255, 255}, {256, 0}, {300, 44},
        {-1, 255}, {-256, 0}, {INT32_MAX, 255}, {INT32_MIN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(encodeCount(c.count), c.stored) << c.count;
    EXPECT_EQ(decodeCount(0xFF), 255);
    EXPECT_EQ(decodeCount(0x80), 128);
    EXPECT_EQ(decodeCount(0), 0);
}

std::vector<Bytes> numberedLines(int n) {
    std::vector<Bytes> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

TEST(FieldCoding, PageCountIsTheLinesInStartedPages) {
    const struct { int lines, pages; } cases[] = {
        {0, 0}, {1, 1}, {3, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {395, 99}, {396, 99},
    };
    for (const auto& c : cases) {
        const PackedMemo memo = packMemo(numberedLines(c.lines));
        EXPECT_EQ(memo.pageCount, c.pages) << c.lines << " lines";
        ASSERT_EQ(memo.pages.size(), static_cast<std::size_t>(c.pages));
        for (const Bytes& page : memo.pages) EXPECT_EQ(page.size(), 160u);
    }
}

TEST(FieldCoding, PackMemoPadsEveryLineAndFillsTheLastPage) {
    const PackedMemo one = packMemo({"abc"});
    ASSERT_EQ(one.pageCount, 1);
    EXPECT_EQ(one.pages[0], "abc" + spaces(37) + spaces(120));

    const std::vector<Bytes> five = {"L+R: jump", "", kChinese, "Select+Up: " + kChinese, "five"};
    const PackedMemo two = packMemo(five);
    ASSERT_EQ(two.pageCount, 2);
    EXPECT_EQ(two.pages[0], padded("L+R: jump", 40) + spaces(40) + padded(kChinese, 40) +
                                padded("Select+Up: " + kChinese, 40));
    EXPECT_EQ(two.pages[1], padded("five", 40) + spaces(120));

    const PackedMemo full = packMemo(numberedLines(396));
    ASSERT_EQ(full.pageCount, 99);
    EXPECT_EQ(full.pages[0].substr(0, 40), padded("line 1", 40));
    EXPECT_EQ(full.pages[98], padded("line 393", 40) + padded("line 394", 40) + padded("line 395", 40) +
                                  padded("line 396", 40));
}

// A line longer than 40 bytes is not cut: it pushes the rest of its page along, and what passes
// byte 160 is lost. It never spills into the next page.
TEST(FieldCoding, LongLinePushesItsPageAndLosesTheTail) {
    const Bytes longLine = counting(45);
    const Bytes fourth = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40 bytes
    const PackedMemo memo = packMemo({longLine, "second", "third", fourth, "next page"});
    ASSERT_EQ(memo.pageCount, 2);
    EXPECT_EQ(memo.pages[0], longLine + padded("second", 40) + padded("third", 40) + fourth.substr(0, 35));
    EXPECT_EQ(memo.pages[1], padded("next page", 40) + spaces(120));

    const std::vector<Bytes> lines = unpackPage(memo.pages[0]);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], counting(40));
    EXPECT_EQ(lines[1], longLine.substr(40) + padded("second", 40).substr(0, 35));
    EXPECT_EQ(lines[2], padded("second", 40).substr(35) + padded("third", 40).substr(0, 35));
    EXPECT_EQ(lines[3], padded("third", 40).substr(35) + fourth.substr(0, 35));
}

TEST(FieldCoding, UnpackPageGivesAllFourLinesInOrder) {
    const Bytes page = padded("one", 40) + spaces(40) + Bytes("\0three", 6) + Bytes(34, 'x') +
                       padded(kChinese + "four", 40);
    const std::vector<Bytes> lines = unpackPage(page);
    const std::vector<Bytes> expected = {padded("one", 40), spaces(40), "", padded(kChinese + "four", 40)};
    EXPECT_EQ(lines, expected);

    const Bytes stopped = Bytes("ab\0", 3) + Bytes(37, 'z') + counting(120);
    EXPECT_EQ(unpackPage(stopped),
              (std::vector<Bytes>{"ab", counting(40), counting(80).substr(40), counting(120).substr(80)}));

    EXPECT_THROW(unpackPage(spaces(159)), std::invalid_argument);
    EXPECT_THROW(unpackPage(spaces(161)), std::invalid_argument);
}

// Lines of at most 40 bytes come back from their pages padded to 40, and the last page's missing
// lines come back as 40 spaces.
TEST(FieldCoding, PackedLinesUnpackPadded) {
    std::vector<Bytes> lines = numberedLines(9);
    lines[2] = kChinese + kChinese;
    lines[4] = counting(40);
    lines[6] = "";
    const PackedMemo memo = packMemo(lines);
    std::vector<Bytes> back;
    for (const Bytes& page : memo.pages)
        for (const Bytes& line : unpackPage(page)) back.push_back(line);
    ASSERT_EQ(back.size(), 12u);
    for (std::size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i], padded(i < lines.size() ? lines[i] : Bytes(), 40)) << "line " << i + 1;
}

}  // namespace
}  // namespace talvo
