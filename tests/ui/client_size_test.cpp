#include <gtest/gtest.h>

#include "ui/client_size.h"

namespace {

struct FrameCase {
    const char* frame;
    QSize drawn;     // outer less client, as the window manager decorates
    QSize expected;  // client area
};

class ClientSize : public ::testing::TestWithParam<FrameCase> {};

// A window of 1010 x 730 outside whose controls need 1005 x 700 inside.
// Without a frame (none drawn, or the compositor's own that the program is not
// told of) the window is what its controls need, with no empty band below them.
TEST_P(ClientSize, KeepsTheOuterSizeUnlessTheControlsWouldBeCut) {
    const FrameCase& c = GetParam();
    EXPECT_EQ(ui::clientSizeFor(QSize(1010, 730), c.drawn, QSize(1005, 700)), c.expected)
        << c.frame;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ClientSize,
    ::testing::Values(FrameCase{"none", QSize(0, 0), QSize(1005, 700)},
                      FrameCase{"thin", QSize(2, 21), QSize(1008, 709)},
                      FrameCase{"fits exactly", QSize(5, 30), QSize(1005, 700)},
                      // xfwm4: 1000 x 696 would cut the view by 5 and 4 pixels
                      FrameCase{"thick", QSize(10, 34), QSize(1005, 700)},
                      FrameCase{"thick sides only", QSize(12, 20), QSize(1005, 710)},
                      FrameCase{"larger than the window", QSize(4000, 3000), QSize(1005, 700)},
                      FrameCase{"title bar only", QSize(0, 30), QSize(1010, 700)},
                      FrameCase{"negative", QSize(-50, -20), QSize(1005, 700)}),
    [](const auto& info) {
        std::string name = info.param.frame;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST(ClientSize, NoMinimumLeavesWhatTheFrameLeaves) {
    EXPECT_EQ(ui::clientSizeFor(QSize(502, 332), QSize(10, 34), QSize(0, 0)), QSize(492, 298));
    EXPECT_EQ(ui::clientSizeFor(QSize(502, 332), QSize(900, 900), QSize(0, 0)), QSize(0, 0));
    EXPECT_EQ(ui::clientSizeFor(QSize(502, 332), QSize(0, 0), QSize(0, 0)), QSize(502, 332));
}

}  // namespace
