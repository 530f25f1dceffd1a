#pragma once

#include <functional>

#include "ui/ui.h"

namespace app {

// The main window's caption.
inline constexpr char kMainWindowCaption[] = "Morvath辅助登陆器(Vanzo)";

// Where a press of F3 reaches the program.
enum class F3Reach {
    Global,        // from every window of the desktop
    XWindowsOnly,  // granted on XWayland: only while an X window has the focus
    InProgram,     // not granted: only while a window of the program is active
};

// What the shell needs done by the program while the main window is created.
struct ShellHooks {
    std::function<void()> openOverlay;  // creates the overlay (hidden) and docks it
    // F3, system-wide where the window system grants it. F3 works inside the
    // program's windows either way.
    std::function<F3Reach()> registerHotKey;
};

// The aiming panel's caption when no global key was granted: F3 works only while
// a window of the program is active.
inline constexpr char kInProgramF3Caption[] =
    "辅助瞄准参数 F3全局热键不可用,请在本程序窗口内按F3自动定位";
// The caption under XWayland: the key is grabbed, but the compositor hands it to
// X windows only.
inline constexpr char kXWindowsF3Caption[] =
    "辅助瞄准参数 F3只在本程序等X11窗口活动时有效,请在本程序窗口内按F3自动定位";

// The aiming panel's caption for where F3 works; empty: the designed caption.
QString f3Caption(F3Reach reach);

// Runs once, before the main window is first shown: caption, 15 pixels up, the
// server list on its fifth item, the overlay, F3, and the initial server number.
// Without a global F3 (or with one that counts only for X windows) the aiming
// panel's caption says so, once and for good; no box interrupts the start.
void initMainWindow(ui::Ui& ui, const ShellHooks& hooks, int& serverNumber);

void toggleOverlay(ui::Ui& ui);

}  // namespace app
