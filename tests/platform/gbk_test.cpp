/*
 * Checks the conversion between QString and GBK in both directions, and the length of the
 * character at a byte offset, against bytes written out in hex.
 */
#include <gtest/gtest.h>

#include "platform/gbk.h"

namespace {

TEST(Gbk, RoundTripsChineseAndAscii) {
    const QString text = QStringLiteral("用户登录 ab1");
    const std::string gbk = platform::toGbk(text);
    EXPECT_EQ(gbk, std::string("\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBC ab1"));
    EXPECT_EQ(platform::fromGbk(gbk), text);
}

TEST(Gbk, FullWidthDigitsAreTwoBytes) {
    EXPECT_EQ(platform::toGbk(QStringLiteral("１．５")), std::string("\xA3\xB1\xA3\xAE\xA3\xB5"));
}

TEST(Gbk, CharLengthStepsOverDoubleByteCharacters) {
    // The literal is split because "b" is a hex digit and would otherwise extend the \xC7 escape.
    const std::string s =
        "a\xB5\xC7"
        "b\xB5";
    EXPECT_EQ(platform::gbkCharLength(s, 0), 1);
    EXPECT_EQ(platform::gbkCharLength(s, 1), 2);
    EXPECT_EQ(platform::gbkCharLength(s, 3), 1);
    EXPECT_EQ(platform::gbkCharLength(s, 4), 1);  // a lone lead byte at the end
}

}  // namespace
