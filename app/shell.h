#pragma once

#include <functional>

#include "platform/ui.h"

namespace app {

// The main window's caption, stored as the hex digits of its GBK bytes.
inline constexpr char kCaptionHex[] = "4D6F7276617468B8A8D6FAB5C7C2BDC6F72856616E7A6F29";

// What the shell needs done by the program while the main window is created.
struct ShellHooks {
    std::function<void()> openOverlay;     // creates the overlay (hidden) and docks it
    std::function<void()> registerHotKey;  // F3, system-wide; the result is not examined
};

// Runs once, before the main window is first shown: caption, 15 pixels up, the
// server list on its fifth item, the overlay, F3, and the initial server number.
void initMainWindow(platform::Ui& ui, const ShellHooks& hooks, int& serverNumber);

void toggleOverlay(platform::Ui& ui);

}  // namespace app
