// How a memo line longer than 40 bytes of code page 936 is cut into the lines that are counted,
// shown and written, and how a line the user edited is made a valid memo line again.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Cp936.h"
#include "MemoLines.h"

namespace talvo::form {

void PrintTo(const LineAmendment& a, std::ostream* os) {
    *os << "{column " << a.column << ", removed " << a.removed << ", inserted ";
    ::testing::internal::UniversalPrint(a.inserted, os);
    *os << "}";
}

namespace {

constexpr int kWidth = 40;

Text repeated(TextView text, int count) {
    Text out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}
Text ascii(int count, char16_t c = u'a') { return Text(static_cast<std::size_t>(count), c); }
Text spaces(int count) { return ascii(count, u' '); }
Text chinese(int count) { return repeated(u"中", count); }

struct Wrap {
    const char* name;
    Text line;
    std::vector<Text> pieces;
};

TEST(MemoLines, Wrap) {
    const std::vector<Wrap> rows = {
        {"empty", u"", {u""}},
        {"short", u"03 Max MP = Select", {u"03 Max MP = Select"}},
        {"40 ASCII", ascii(40), {ascii(40)}},
        {"20 Chinese", chinese(20), {chinese(20)}},
        {"40 bytes ending in spaces", ascii(38) + u"  ", {ascii(38) + u"  "}},
        {"41 ASCII without spaces", ascii(41), {ascii(40), u"a"}},
        {"81 ASCII without spaces", ascii(81), {ascii(40), ascii(40), u"a"}},
        {"space keeps the word whole", ascii(30) + u" " + ascii(15, u'b'), {ascii(30) + u" ", ascii(15, u'b')}},
        {"last space that fits",
         u"alpha beta gamma delta epsilon zeta eta theta iota",
         {u"alpha beta gamma delta epsilon zeta eta ", u"theta iota"}},
        {"space as byte 40", ascii(39) + u" " + ascii(5, u'b'), {ascii(39) + u" ", ascii(5, u'b')}},
        {"space as byte 41 does not fit", ascii(40) + u" b", {ascii(40), u" b"}},
        {"spaces only", spaces(45), {spaces(40), spaces(5)}},
        {"21 Chinese", chinese(21), {chinese(20), chinese(1)}},
        {"Chinese straddling byte 40", ascii(39) + u"文", {ascii(39), u"文"}},
        {"Chinese straddling byte 40, then more", ascii(1) + chinese(20) + u"xy", {ascii(1) + chinese(19), chinese(1) + u"xy"}},
        {"Chinese words and a space", repeated(u"测试", 9) + u" " + u"abcdef", {repeated(u"测试", 9) + u" ", u"abcdef"}},
        {"space after 19 Chinese", chinese(19) + u" " + chinese(2), {chinese(19) + u" ", chinese(2)}},
    };
    for (const Wrap& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(wrapLine(row.line, kWidth), row.pieces);
    }
}

// A pasted line of megabytes wraps as a short one does.
TEST(MemoLines, LineOfAMillionLettersWraps) {
    const std::vector<Text> pieces = wrapLine(Text(1000000, u'x'), kWidth);
    ASSERT_EQ(pieces.size(), 25000u);
    for (const Text& piece : pieces) ASSERT_EQ(piece, Text(40, u'x'));
}

// A long mix of words, runs without spaces, Chinese and double spaces: every piece fits, nothing
// is lost or added, and a piece is cut short of 40 bytes only where the next word would not fit.
TEST(MemoLines, LongLineWrapsIntoFullPieces) {
    const std::vector<Text> words = {u"a", u"to", u"memo", u"configuration", u"中文", u"金手指热键列表",
                                     ascii(47, u'z'), chinese(23), u"x" + chinese(20), u"", u"Start+"};
    std::mt19937 random(936);
    Text line;
    while (line.size() < 3000) line += words[random() % words.size()] + u' ';

    const std::vector<Text> pieces = wrapLine(line, kWidth);
    ASSERT_GT(pieces.size(), 60u);
    Text joined;
    for (const Text& piece : pieces) joined += piece;
    EXPECT_EQ(joined, line);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Text& piece = pieces[i];
        SCOPED_TRACE("piece " + std::to_string(i) + ": " + toUtf8(piece));
        EXPECT_FALSE(piece.empty());
        EXPECT_LE(cp936::byteLength(piece), kWidth);
        if (i + 1 == pieces.size()) break;
        const Text& next = pieces[i + 1];
        if (piece.back() == u' ') {
            // The next piece's first word, with its space, would not have fitted as well.
            const std::size_t space = next.find(u' ');
            if (space != Text::npos) {
                EXPECT_GT(cp936::byteLength(piece + next.substr(0, space + 1)), kWidth);
            }
        } else {
            // Cut inside a word: only when the piece holds no space, and is as full as it can be.
            EXPECT_EQ(piece.find(u' '), Text::npos);
            EXPECT_GT(cp936::byteLength(piece + next.front()), kWidth);
        }
    }
}

// The line with the amendments made, from the last one back.
Text amended(Text line, const std::vector<LineAmendment>& amendments) {
    for (auto a = amendments.rbegin(); a != amendments.rend(); ++a) line.replace(a->column, a->removed, a->inserted);
    return line;
}

std::vector<Text> splitLines(const Text& text) {
    std::vector<Text> lines(1);
    for (const char16_t c : text) {
        if (c == u'\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

struct Tidy {
    const char* name;
    Text line;
    std::vector<LineAmendment> amendments;
};

TEST(MemoLines, TidyLine) {
    const Text padded = u"abc" + spaces(37);  // a loaded 40-byte line
    const std::vector<Tidy> rows = {
        {"fits: nothing to do", u"03 Max MP = Select", {}},
        {"40 bytes ending in spaces: nothing to do", ascii(38) + u"  ", {}},
        {"unencodable character removed", u"ab\u2400cd", {{2, 1, u""}}},
        {"surrogate pair removed as one run", u"ab\U0001F600cd", {{2, 2, u""}}},
        {"unencodables apart removed apart", u"\u2400a\u2400", {{0, 1, u""}, {2, 1, u""}}},
        {"unencodable counts no bytes", u"\u2400" + ascii(40), {{0, 1, u""}}},
        {"one character typed into a padded line: one space dropped, no break", u"abXc" + spaces(37), {{40, 1, u""}}},
        {"Chinese typed into a padded line: two spaces dropped", u"a中bc" + spaces(37), {{39, 2, u""}}},
        {"ten characters pasted into a padded line: ten spaces dropped", u"abc0123456789" + spaces(37), {{40, 10, u""}}},
        {"spaces only: the overflow is dropped, not wrapped", spaces(45), {{40, 5, u""}}},
        {"41 ASCII wraps", ascii(41), {{40, 0, u"\n"}}},
        {"wraps at the last space", ascii(30) + u" " + ascii(15, u'b'), {{31, 0, u"\n"}}},
        {"Chinese straddling byte 40 wraps before it", ascii(39) + u"文", {{39, 0, u"\n"}}},
        {"text past 40 bytes loses the padding, then wraps", u"abc" + ascii(40, u'x') + spaces(37), {{40, 0, u"\n"}, {43, 37, u""}}},
        {"only the overflowing end spaces go", ascii(40) + u"b  ", {{40, 0, u"\n"}, {41, 2, u""}}},
        {"break after a removed character", ascii(40) + u"\u2400b", {{40, 1, u""}, {41, 0, u"\n"}}},
        // A line break the box holds inside a line (a Windows EDIT shows only CR LF as one).
        {"lone CR breaks the line", u"ab\rcd", {{2, 1, u"\n"}}},
        {"lone LF breaks the line", u"ab\ncd", {{2, 1, u"\n"}}},
        {"CR LF is one break", u"ab\r\ncd", {{2, 2, u"\n"}}},
        {"LF CR is two breaks", u"ab\n\rcd", {{2, 1, u"\n"}, {3, 1, u"\n"}}},
        {"each piece is tidied on its own", ascii(41) + u"\r" + u"x\u2400" + u"\r",
         {{40, 0, u"\n"}, {41, 1, u"\n"}, {43, 1, u""}, {44, 1, u"\n"}}},
        {"a padded piece before a CR keeps its padding", u"ab" + spaces(38) + u"\rcd", {{40, 1, u"\n"}}},
    };
    for (const Tidy& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<LineAmendment> amendments = tidyLine(row.line, kWidth);
        EXPECT_EQ(amendments, row.amendments);
        const std::vector<Text> lines = splitLines(amended(row.line, amendments));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(cp936::firstUnencodable(lines[i]), -1) << i;
            EXPECT_LE(cp936::byteLength(lines[i]), kWidth) << i;
            // Padding never becomes a line of its own.
            if (i > 0 && !lines[i].empty()) {
                EXPECT_NE(lines[i].find_first_not_of(u' '), Text::npos) << i;
            }
        }
    }
}

}  // namespace
}  // namespace talvo::form
