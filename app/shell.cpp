#include "app/shell.h"

#include "portal/server_groups.h"

namespace app {

using ui::Control;
using ui::Window;

void initMainWindow(ui::Ui& ui, const ShellHooks& hooks, int& serverNumber) {
    ui.setCaption(Window::MainWindow, QString::fromUtf8(kMainWindowCaption));
    ui.setTop(Window::MainWindow, ui.frame(Window::MainWindow).top() - 15);
    ui.setCurrentIndex(Control::ServerGroupList, portal::kInitialServerGroup);
    if (hooks.openOverlay) {
        hooks.openOverlay();
    }
    if (hooks.registerHotKey) {
        if (const QString caption = f3Caption(hooks.registerHotKey()); !caption.isEmpty()) {
            ui.setText(Control::AimingPanel, caption);
        }
    }
    serverNumber = portal::kServerGroups[portal::kInitialServerGroup].value;
}

QString f3Caption(F3Reach reach) {
    switch (reach) {
        case F3Reach::Global:
            break;
        case F3Reach::XWindowsOnly:
            return QString::fromUtf8(kXWindowsF3Caption);
        case F3Reach::InProgram:
            return QString::fromUtf8(kInProgramF3Caption);
    }
    return {};
}

void toggleOverlay(ui::Ui& ui) {
    ui.setVisible(Window::OverlayWindow, !ui.isVisible(Window::OverlayWindow));
}

}  // namespace app
