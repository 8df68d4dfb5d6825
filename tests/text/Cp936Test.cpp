#include <gtest/gtest.h>

#include "Cp936.h"

namespace talvo::cp936 {
namespace {

TEST(Cp936, DecodesAndEncodesChinese) {
    const std::string bytes = "\xBD\xF0\xCA\xD6\xD6\xB8";  // 金手指
    EXPECT_EQ(decode(bytes), QString::fromUtf8("金手指"));
    EXPECT_EQ(encode(QString::fromUtf8("金手指")), bytes);
}

}  // namespace
}  // namespace talvo::cp936
