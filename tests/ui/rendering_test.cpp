// How the program draws, what it changes for that, and the web engine's flags.
#include <gtest/gtest.h>

#include "ui/rendering.h"

namespace {

using Environment = std::vector<std::pair<QByteArray, QByteArray>>;
using ui::Drawing;

// The first three members are the row's name and inputs; the last three are what the plan must
// hold for them.
struct PlanRow {
    const char* what;
    // Filled by position in the table: the Qt Quick backend, the graphics API, the X OpenGL
    // integration, then the user's own engine flags. A bare {} leaves all four unset.
    ui::GraphicsEnvironment env;
    Drawing drawing;
    bool softwareWindow;
    bool webGl;
    // Compared as a whole list, so a missing, extra or reordered variable fails the row; {}
    // requires that nothing is set.
    Environment set;
};

class RenderingPlan : public testing::TestWithParam<PlanRow> {};

// A named backend or graphics API makes softwareWindow false, even when the backend is "software".
// WebGL then follows the backend and not the setting: "rhi" with Drawing::Software still expects
// webGl true, while "software" with Drawing::WebGl expects false.
TEST_P(RenderingPlan, SoftwareWindowWebGlUnlessSettingOrBackendSaysOtherwise) {
    const PlanRow& row = GetParam();
    const ui::RenderingPlan plan = ui::planRendering(row.env, row.drawing);
    // EXPECT rather than ASSERT, so one run reports every member that differs. The cases are
    // numbered, not named, so the streamed text tells which row failed.
    EXPECT_EQ(plan.softwareWindow, row.softwareWindow) << row.what;
    EXPECT_EQ(plan.webGl, row.webGl) << row.what;
    EXPECT_EQ(plan.environment, row.set) << row.what;
}

// Wayland keeps its buffer integration, without which Qt draws no title bar there.
const Environment kNoOpenGl{{"QT_XCB_GL_INTEGRATION", "none"}};

INSTANTIATE_TEST_SUITE_P(
    Table, RenderingPlan,
    testing::Values(
        // OpenGL stays loaded for the engine: nothing is set.
        PlanRow{"nothing chosen", {}, Drawing::WebGl, true, true, {}},
        PlanRow{"software drawing set", {}, Drawing::Software, true, false, kNoOpenGl},
        PlanRow{"blank values count as unset",
                {" ", "", "\t", ""},
                Drawing::Software,
                true,
                false,
                kNoOpenGl},
        PlanRow{"a Qt Quick backend chosen", {"rhi", "", "", ""}, Drawing::WebGl, false, true, {}},
        PlanRow{"a backend wins over the setting",
                {"rhi", "", "", ""},
                Drawing::Software,
                false,
                true,
                {}},
        PlanRow{"software chosen by the user",
                {"software", "", "", ""},
                Drawing::WebGl,
                false,
                false,
                {}},
        PlanRow{"a graphics API chosen", {"", "opengl", "", ""}, Drawing::WebGl, false, true, {}},
        // The user's choice for X stays; drawing is still software.
        PlanRow{"an X OpenGL integration chosen",
                {"", "", "glx", ""},
                Drawing::Software,
                true,
                false,
                {}}));

struct RendererRow {
    const char* renderer;
    bool software;
};

class SoftwareRasteriser : public testing::TestWithParam<RendererRow> {};

// Case does not matter, but finding the word somewhere is not enough: the AMD row mentions LLVM
// and is still hardware. An empty string, as when no OpenGL was found, counts as not software.
TEST_P(SoftwareRasteriser, KnownByTheRendererString) {
    EXPECT_EQ(ui::isSoftwareRasteriser(GetParam().renderer), GetParam().software)
        << GetParam().renderer;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoftwareRasteriser,
    testing::Values(RendererRow{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                    RendererRow{"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
                    RendererRow{"softpipe", true}, RendererRow{"Software Rasterizer", true},
                    RendererRow{"swrast", true},
                    RendererRow{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                    RendererRow{"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)",
                                false},
                    RendererRow{"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
                    // A driver that merely mentions the word is no rasteriser of Mesa's.
                    RendererRow{"Virtual llvmpipe-like GPU", false}, RendererRow{"", false}));

struct FlagsRow {
    const char* what;
    Drawing drawing;
    ui::GraphicsEnvironment env;
    // Empty stands for no OpenGL found.
    QByteArray renderer;
    // The exact bytes, so the order of the flags and the single spaces between them count too.
    QByteArray flags;
};

class EngineFlags : public testing::TestWithParam<FlagsRow> {};

// The plan comes from planRendering and is not written out by hand, so a change in its rules can
// fail these rows as well.
TEST_P(EngineFlags, AddedToTheUsersOwn) {
    const FlagsRow& row = GetParam();
    EXPECT_EQ(ui::engineFlags(ui::planRendering(row.env, row.drawing), row.renderer), row.flags)
        << row.what;
}

// The two added flags depend on different things. --disable-gpu-compositing is expected where the
// plan has both a software window and WebGL; --ignore-gpu-blocklist where it has WebGL and the
// renderer is a software rasteriser. With "rhi" on llvmpipe the window is not software, so only
// the second remains; with Drawing::Software there is no WebGL, so neither is added. The user's
// flags lose their outer blanks before the others are appended.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineFlags,
    testing::Values(
        FlagsRow{"WebGL on a software rasteriser",
                 Drawing::WebGl,
                 {},
                 "llvmpipe (LLVM 15.0.6, 256 bits)",
                 "--disable-gpu-compositing --ignore-gpu-blocklist"},
        FlagsRow{"WebGL on a GPU keeps the blocklist",
                 Drawing::WebGl,
                 {},
                 "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                 "--disable-gpu-compositing"},
        FlagsRow{"no OpenGL found", Drawing::WebGl, {}, "", "--disable-gpu-compositing"},
        FlagsRow{"the user's flags come first",
                 Drawing::WebGl,
                 {"", "", "", "  --enable-logging --v=1 "},
                 "softpipe",
                 "--enable-logging --v=1 --disable-gpu-compositing --ignore-gpu-blocklist"},
        FlagsRow{"software drawing adds nothing",
                 Drawing::Software,
                 {"", "", "", "--enable-logging"},
                 "llvmpipe (LLVM 15.0.6, 256 bits)",
                 "--enable-logging"},
        // Qt Quick on OpenGL composes the engine's textures itself.
        FlagsRow{"a Qt Quick backend composes on the GPU",
                 Drawing::WebGl,
                 {"rhi", "", "", ""},
                 "llvmpipe (LLVM 15.0.6, 256 bits)",
                 "--ignore-gpu-blocklist"}));

}  // namespace
