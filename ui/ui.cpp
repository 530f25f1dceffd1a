
/*
 * Answers what is known about a control from its role alone: which window holds it, its role
 * spelled as text, and its widget's object name. A single constant table feeds all of it. The
 * three lookups share one search through that table and differ only in the field they return and
 * in their fallback for a control without a row, while the full list of controls is copied from
 * the same rows. Adding a row therefore extends the lookups and the list together.
 */
#include <array>
#include <iterator>

#include "ui/ui.h"

namespace ui {
namespace {

// One row of the table. The strings are literals, so a row owns nothing and can be built at
// compile time.
struct Entry {
    Control control;
    const char* role;        // the enumerator's name
    const char* designName;  // the widget's object name
    // Needed beside the design name because that name is unique only within a window: "按钮1" is
    // LoginButton in the main window and HelpOkButton in the help window.
    Window window;
};

// The one place where a control's role and its design name meet: code names
// controls by role, widgets carry the design name as object name.
#define ROLE(r) Control::r, #r
// Row order is the order allControls hands out. The fixed-angle rows are expanded from the shot
// list, three per angle: 60 yields Power60Caption "标签7", Power60Label "标签60" and Power60Attack
// "按钮11". The attack button's parent and the coordinates are dropped there, so the 45 shot, whose
// parent differs, still belongs to the main window.
constexpr Entry kControls[] = {
    {ROLE(ServerGroupCaption), "标签1", Window::MainWindow},
    {ROLE(ServerGroupList), "组合框2", Window::MainWindow},
    {ROLE(UserNameCaption), "标签8", Window::MainWindow},
    {ROLE(UserNameBox), "编辑框1", Window::MainWindow},
    {ROLE(PasswordCaption), "标签9", Window::MainWindow},
    {ROLE(PasswordBox), "编辑框2", Window::MainWindow},
    {ROLE(LoginButton), "按钮1", Window::MainWindow},
    {ROLE(RememberPassword), "复选框1", Window::MainWindow},
    {ROLE(MarkingModeGroup), "分组框2", Window::MainWindow},
    {ROLE(PositionMode), "单选框2", Window::MainWindow},
    {ROLE(FrameWidthMode), "单选框1", Window::MainWindow},
    {ROLE(FrameWidthLabel), "框距", Window::MainWindow},
    {ROLE(OverlayToggleButton), "按钮2", Window::MainWindow},
    {ROLE(HelpButton), "按钮3", Window::MainWindow},
    {ROLE(AimingPanel), "分组框1", Window::MainWindow},
    {ROLE(HighThrowCaption), "标签23", Window::MainWindow},
    {ROLE(HighThrowAngleLabel), "标签高", Window::MainWindow},
    {ROLE(HighThrowAttack), "按钮4", Window::MainWindow},
    {ROLE(HighThrowSeparator), "标签17", Window::MainWindow},
    {ROLE(HalfThrowCaption), "标签2", Window::MainWindow},
    {ROLE(HalfThrowAngleLabel), "标签半", Window::MainWindow},
    {ROLE(HalfThrowAttack), "按钮5", Window::MainWindow},
    {ROLE(HalfThrowSeparator), "标签12", Window::MainWindow},
    {ROLE(SmallThrowCaption), "标签3", Window::MainWindow},
    {ROLE(SmallThrowAngleLabel), "标签小", Window::MainWindow},
    {ROLE(SmallThrowAttack), "按钮6", Window::MainWindow},
    {ROLE(SmallThrowSeparator), "标签13", Window::MainWindow},
// clang-format off
#define MORVATH_SHOT_NAMES(angle, caption, label, attack, ...)      \
    {ROLE(Power##angle##Caption), caption, Window::MainWindow},     \
    {ROLE(Power##angle##Label), label, Window::MainWindow},         \
    {ROLE(Power##angle##Attack), attack, Window::MainWindow},
    MORVATH_FIXED_ANGLE_SHOTS(MORVATH_SHOT_NAMES)
#undef MORVATH_SHOT_NAMES
    // clang-format on
    {ROLE(LowAnglesSeparator), "标签14", Window::MainWindow},
    {ROLE(HighAnglesSeparator), "标签15", Window::MainWindow},
    {ROLE(WindCaption), "标签11", Window::MainWindow},
    {ROLE(WindSlider), "滑块条1", Window::MainWindow},
    {ROLE(WindBox), "风力框", Window::MainWindow},
    {ROLE(TailWind), "顺选", Window::MainWindow},
    {ROLE(HeadWind), "逆选", Window::MainWindow},
    {ROLE(GameView), "超文本浏览框1", Window::MainWindow},
    {ROLE(OverlayCanvas), "画板1", Window::OverlayWindow},
    {ROLE(HelpText), "编辑框1", Window::HelpWindow},
    {ROLE(HelpOkButton), "按钮1", Window::HelpWindow},
    // The settings window is the program's own addition: its widgets carry their
    // role as object name.
    {ROLE(HelpSettingsButton), "HelpSettingsButton", Window::HelpWindow},
    {ROLE(ScanKeyEdit), "ScanKeyEdit", Window::SettingsWindow},
    {ROLE(ScanKeyNote), "ScanKeyNote", Window::SettingsWindow},
    {ROLE(WindAreaText), "WindAreaText", Window::SettingsWindow},
    {ROLE(WindAreaMarkButton), "WindAreaMarkButton", Window::SettingsWindow},
    {ROLE(WindAreaClearButton), "WindAreaClearButton", Window::SettingsWindow},
    {ROLE(WindAreaNote), "WindAreaNote", Window::SettingsWindow},
    {ROLE(StartPageEdit), "StartPageEdit", Window::SettingsWindow},
    {ROLE(StartPageNote), "StartPageNote", Window::SettingsWindow},
    {ROLE(AccountHostEdit), "AccountHostEdit", Window::SettingsWindow},
    {ROLE(AccountHostNote), "AccountHostNote", Window::SettingsWindow},
    {ROLE(PortalHostEdit), "PortalHostEdit", Window::SettingsWindow},
    {ROLE(PortalHostNote), "PortalHostNote", Window::SettingsWindow},
    {ROLE(DrawingList), "DrawingList", Window::SettingsWindow},
    {ROLE(DrawingNote), "DrawingNote", Window::SettingsWindow},
    {ROLE(ClearGameDataButton), "ClearGameDataButton", Window::SettingsWindow},
    {ROLE(GameDataNote), "GameDataNote", Window::SettingsWindow},
    {ROLE(AccountList), "AccountList", Window::SettingsWindow},
    {ROLE(ForgetAccountButton), "ForgetAccountButton", Window::SettingsWindow},
    {ROLE(ForgetAllAccountsButton), "ForgetAllAccountsButton", Window::SettingsWindow},
    {ROLE(AccountsNote), "AccountsNote", Window::SettingsWindow},
    {ROLE(SettingsNote), "SettingsNote", Window::SettingsWindow},
    {ROLE(SettingsButtons), "SettingsButtons", Window::SettingsWindow},
};
#undef ROLE

// A linear search in which the first matching row wins, so each control should have just one row.
// The pointer refers to static data and stays valid for the whole run.
const Entry* entryOf(Control c) {
    for (const Entry& e : kControls) {
        if (e.control == c) {
            return &e;
        }
    }
    // Callers must test for null, which means the control has no row.
    return nullptr;
}

}  // namespace

// A control without a row counts as one of the main window, so the result alone does not tell the
// two cases apart.
Window windowOf(Control c) {
    const Entry* e = entryOf(c);
    return e ? e->window : Window::MainWindow;
}

QString roleName(Control c) {
    const Entry* e = entryOf(c);
    // Latin-1 is enough because the role is the enumerator's own spelling, which is plain ASCII
    // here.
    return e ? QString::fromLatin1(e->role) : QString();
}

QString controlName(Control c) {
    const Entry* e = entryOf(c);
    // Design names hold Chinese characters, so they must be decoded as UTF-8; Latin-1 would garble
    // them and the result would no longer equal the widget's object name.
    return e ? QString::fromUtf8(e->designName) : QString();
}

// The caller must pass a valid `count`, which is written on every call, and must not free the
// returned array.
const Control* allControls(int* count) {
    // Built once, on the first call, and static so that the pointer returned below outlives the
    // call. The size comes from the table, so a new row needs no change here.
    static const auto list = [] {
        std::array<Control, std::size(kControls)> a{};
        for (std::size_t i = 0; i < std::size(kControls); ++i) {
            a[i] = kControls[i].control;
        }
        return a;
    }();
    *count = static_cast<int>(list.size());
    return list.data();
}

}  // namespace ui
