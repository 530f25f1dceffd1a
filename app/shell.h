#pragma once

#include <functional>

#include "platform/ui.h"

namespace app {

// The main window's caption, stored as the hex digits of its GBK bytes.
inline constexpr char kCaptionHex[] = "4D6F7276617468B8A8D6FAB5C7C2BDC6F72856616E7A6F29";

// What the shell needs done by the program while the main window is created.
struct ShellHooks {
    std::function<void()> openOverlay;  // creates the overlay (hidden) and docks it
    // F3, system-wide; false when the window system did not grant it. F3 works
    // inside the program's windows either way.
    std::function<bool()> registerHotKey;
};

// The aiming panel's caption when no global key was granted: F3 works only while
// a window of the program is active.
inline constexpr char kInProgramF3Caption[] =
    "辅助瞄准参数 F3全局热键不可用,请在本程序窗口内按F3自动定位";

// Runs once, before the main window is first shown: caption, 15 pixels up, the
// server list on its fifth item, the overlay, F3, and the initial server number.
// Without a global F3 the aiming panel's caption says so, once and for good; no
// box interrupts the start.
void initMainWindow(platform::Ui& ui, const ShellHooks& hooks, int& serverNumber);

void toggleOverlay(platform::Ui& ui);

}  // namespace app
