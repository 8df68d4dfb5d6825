// Whole numbers typed into the boxes, and the text of the error shown when one does not convert.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Messages.h"
#include "WholeNumber.h"

namespace talvo::form {
namespace {

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kSmallest = std::numeric_limits<std::int32_t>::min();

struct Accepted {
    const char* name;
    Text text;
    std::int32_t value;
};

TEST(WholeNumber, Accepted) {
    const std::vector<Accepted> rows = {
        {"zero", u"0", 0},
        {"leading spaces", u"   12", 12},
        {"leading zeros", u"007", 7},
        {"plus sign", u"+5", 5},
        {"minus sign", u"-7", -7},
        {"minus zero", u"-0", 0},
        {"spaces then sign", u"  -3", -3},
        {"dollar hex", u"$1F", 31},
        {"x hex lower", u"x1f", 31},
        {"X hex upper", u"X1F", 31},
        {"0x hex", u"0x1f", 31},
        {"0X hex", u"0X1F", 31},
        {"negative dollar hex", u"-$10", -16},
        {"plus 0x hex", u"+0x10", 16},
        {"spaces then hex", u" $a", 10},
        {"largest", u"2147483647", kLargest},
        {"smallest", u"-2147483648", kSmallest},
        {"largest hex", u"$7FFFFFFF", kLargest},
        {"smallest hex", u"-$80000000", kSmallest},
    };
    for (const Accepted& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseWholeNumber(row.text), std::optional<std::int32_t>(row.value));
        EXPECT_EQ(toWholeNumber(row.text), row.value);
    }
}

struct Refused {
    const char* name;
    Text text;
};

TEST(WholeNumber, Refused) {
    const std::vector<Refused> rows = {
        {"empty", u""},
        {"space only", u" "},
        {"letters", u"ab"},
        {"trailing space", u"1 "},
        {"trailing letter", u"12a"},
        {"sign only", u"-"},
        {"space after sign", u"- 5"},
        {"two signs", u"+-5"},
        {"dollar only", u"$"},
        {"x only", u"x"},
        {"0x only", u"0x"},
        {"sign after dollar", u"$-5"},
        {"not a hex digit", u"$1G"},
        {"hex digit without prefix", u"1F"},
        {"decimal point", u"1.5"},
        {"one past largest", u"2147483648"},
        {"one past smallest", u"-2147483649"},
        {"hex past 32 bits", u"$100000000"},
        {"past 64 bits", u"99999999999999999999"},
        {"full-width digit", u"１"},
        {"Chinese numeral", u"十"},
    };
    for (const Refused& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseWholeNumber(row.text), std::nullopt);
        EXPECT_THROW(toWholeNumber(row.text), ConversionError);
    }
}

struct Shown {
    const char* name;
    Text text;
    Text shown;
};

// The error names the offending text as it was, and is shown with a full stop.
TEST(WholeNumber, ErrorText) {
    const std::vector<Shown> rows = {
        {"letters", u"ab", u"'ab' is not a valid integer value."},
        {"empty", u"", u"'' is not a valid integer value."},
        {"spaces kept", u" 1 ", u"' 1 ' is not a valid integer value."},
        {"Chinese", u"五十", u"'五十' is not a valid integer value."},
    };
    for (const Shown& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            toWholeNumber(row.text);
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.text(), row.shown.substr(0, row.shown.size() - 1));
            EXPECT_EQ(error.what(), toUtf8(error.text()));
            EXPECT_EQ(withFullStop(error.text()), row.shown);
        }
    }
}

TEST(WholeNumber, FullStop) {
    const std::vector<Shown> rows = {
        {"letter", u"File not found", u"File not found."},
        {"digit", u"I/O error 5", u"I/O error 5."},
        {"slash, just after the full stop", u"path a/", u"path a/."},
        {"Chinese exclamation mark", u"写入失败！", u"写入失败！."},
        {"full stop", u"Done.", u"Done."},
        {"quote", u"named 'ab'", u"named 'ab'"},
        {"closing bracket", u"Access denied (5)", u"Access denied (5)"},
        {"hyphen, just before the full stop", u"range a-", u"range a-"},
        {"exclamation mark", u"Stop!", u"Stop!"},
        {"trailing space", u"error ", u"error "},
        {"empty", u"", u""},
    };
    for (const Shown& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(withFullStop(row.text), row.shown);
    }
}

}  // namespace
}  // namespace talvo::form
