#pragma once

#include <QString>

#include <functional>

#include "ui/ui.h"

namespace app {

// The main window's caption.
inline constexpr char kMainWindowCaption[] = "Morvath辅助登陆器(Vanzo)";

// Where a press of the scan key (F3 unless chosen otherwise) reaches the program.
enum class ScanKeyReach {
    Global,        // from every window of the desktop
    XWindowsOnly,  // granted on XWayland: only while an X window has the focus
    InProgram,     // not granted: only while a window of the program is active
};

// What the shell needs done by the program while the main window is created.
struct ShellHooks {
    std::function<void()> openOverlay;  // creates the overlay (hidden) and docks it
    // The scan key, system-wide where the window system grants it. It works inside
    // the program's windows either way.
    std::function<ScanKeyReach()> registerHotKey;
    QString scanKeyName = QStringLiteral("F3");  // as the caption names it
};

// The aiming panel's caption for where the scan key `keyName` works: the designed
// caption names it; without a global key it works only while a window of the
// program is active; under XWayland the key is grabbed, but the compositor hands it
// to X windows only.
QString scanKeyCaption(ScanKeyReach reach, const QString& keyName);

// Runs once, before the main window is first shown: caption, 15 pixels up, the
// server list on its fifth item, the overlay, the scan key, and the initial server
// number. Without a global key (or with one that counts only for X windows), or
// with a key other than F3, the aiming panel's caption says so; no box interrupts
// the start.
void initMainWindow(ui::Ui& ui, const ShellHooks& hooks, int& serverNumber);

void toggleOverlay(ui::Ui& ui);

}  // namespace app
