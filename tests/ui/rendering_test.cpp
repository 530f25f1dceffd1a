// Whether the program draws in software, and what it changes for that.
#include <gtest/gtest.h>

#include "ui/rendering.h"

namespace {

using Environment = std::vector<std::pair<QByteArray, QByteArray>>;

struct Row {
    const char* what;
    ui::GraphicsEnvironment env;
    bool software;
    Environment set;
};

class RenderingPlan : public testing::TestWithParam<Row> {};

TEST_P(RenderingPlan, SoftwareUnlessTheUserPickedABackend) {
    const Row& row = GetParam();
    const ui::RenderingPlan plan = ui::planRendering(row.env);
    EXPECT_EQ(plan.software, row.software) << row.what;
    EXPECT_EQ(plan.environment, row.set) << row.what;
}

// Wayland keeps its buffer integration, without which Qt draws no title bar there.
const Environment kNoOpenGl{{"QT_XCB_GL_INTEGRATION", "none"}};

INSTANTIATE_TEST_SUITE_P(
    Table, RenderingPlan,
    testing::Values(Row{"nothing chosen", {}, true, kNoOpenGl},
                    Row{"blank values count as unset", {" ", "", "\t"}, true, kNoOpenGl},
                    Row{"a Qt Quick backend chosen", {"rhi", "", ""}, false, {}},
                    Row{"software chosen by the user", {"software", "", ""}, false, {}},
                    Row{"a graphics API chosen", {"", "opengl", ""}, false, {}},
                    // The user's choice for X stays; drawing is still software.
                    Row{"an X OpenGL integration chosen", {"", "", "glx"}, true, {}}));

}  // namespace
