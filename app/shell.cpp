/*
 * Prepares the main window through the ui interface and the caller's hooks, words the aiming
 * panel's caption by how far the scan key reaches, and flips the overlay's visibility.
 */
#include "app/shell.h"

#include "portal/server_groups.h"

namespace app {

using ui::Control;
using ui::Window;

void initMainWindow(ui::Ui& ui, const ShellHooks& hooks, int& serverNumber) {
    ui.setCaption(Window::MainWindow, QString::fromUtf8(kMainWindowCaption));
    // Relative to the current top, so a second call would move the window again: 100 becomes 85,
    // then 70.
    ui.setTop(Window::MainWindow, ui.frame(Window::MainWindow).top() - 15);
    ui.setCurrentIndex(Control::ServerGroupList, portal::kInitialServerGroup);
    if (hooks.openOverlay) {
        hooks.openOverlay();
    }
    if (hooks.registerHotKey) {
        const QString caption = scanKeyCaption(hooks.registerHotKey(), hooks.scanKeyName);
        // An equal caption is not written again.
        if (caption != ui.text(Control::AimingPanel)) {
            ui.setText(Control::AimingPanel, caption);
        }
    }
    // Same index as the list selection above, so number and selected row agree.
    serverNumber = portal::kServerGroups[portal::kInitialServerGroup].value;
}

QString scanKeyCaption(ScanKeyReach reach, const QString& keyName) {
    switch (reach) {
        case ScanKeyReach::Global:
            break;
        case ScanKeyReach::XWindowsOnly:
            return QStringLiteral(
                       "辅助瞄准参数 %1只在本程序等X11窗口活动时有效，请在本程序窗口内按%1自动定位")
                .arg(keyName);
        case ScanKeyReach::InProgram:
            return QStringLiteral("辅助瞄准参数 %1全局热键不可用，请在本程序窗口内按%1自动定位")
                .arg(keyName);
    }
    // Global lands here.
    return QStringLiteral("辅助瞄准参数 请按%1自动定位").arg(keyName);
}

void toggleOverlay(ui::Ui& ui) {
    ui.setVisible(Window::OverlayWindow, !ui.isVisible(Window::OverlayWindow));
}

}  // namespace app
