#include "app/shell.h"

#include "app/hex_text.h"
#include "platform/gbk.h"
#include "portal/server_groups.h"

namespace app {

using platform::Control;
using platform::Window;

void initMainWindow(platform::Ui& ui, const ShellHooks& hooks, int& serverNumber) {
    ui.setCaption(Window::MainWindow, platform::fromGbk(decodeHexText(kCaptionHex)));
    ui.setTop(Window::MainWindow, ui.frame(Window::MainWindow).top() - 15);
    ui.setCurrentIndex(Control::ServerGroupList, portal::kInitialServerGroup);
    if (hooks.openOverlay) {
        hooks.openOverlay();
    }
    if (hooks.registerHotKey && !hooks.registerHotKey()) {
        ui.setText(Control::AimingPanel, QString::fromUtf8(kInProgramF3Caption));
    }
    serverNumber = portal::kServerGroups[portal::kInitialServerGroup].value;
}

void toggleOverlay(platform::Ui& ui) {
    ui.setVisible(Window::OverlayWindow, !ui.isVisible(Window::OverlayWindow));
}

}  // namespace app
