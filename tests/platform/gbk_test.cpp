#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "ui/ui.h"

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
    const std::string s =
        "a\xB5\xC7"
        "b\xB5";
    EXPECT_EQ(platform::gbkCharLength(s, 0), 1);
    EXPECT_EQ(platform::gbkCharLength(s, 1), 2);
    EXPECT_EQ(platform::gbkCharLength(s, 3), 1);
    EXPECT_EQ(platform::gbkCharLength(s, 4), 1);  // a lone lead byte at the end
}

TEST(Controls, NamesRoundTrip) {
    int n = 0;
    const ui::Control* all = ui::allControls(&n);
    ASSERT_EQ(n, 53);
    for (int i = 0; i < n; ++i) {
        ui::Control back{};
        ASSERT_TRUE(ui::controlFromName(ui::windowOf(all[i]),
                                              ui::controlName(all[i]), &back));
        EXPECT_EQ(back, all[i]);
    }
    ui::Control unused{};
    EXPECT_FALSE(
        ui::controlFromName(ui::Window::MainWindow, QStringLiteral("按钮99"), &unused));
    // The help window's controls share design names with the login row's.
    ASSERT_TRUE(ui::controlFromName(ui::Window::HelpWindow,
                                          ui::controlName(ui::Control::UserNameBox),
                                          &unused));
    EXPECT_EQ(unused, ui::Control::HelpText);
}

}  // namespace
