#include "locator/minimap_scan.h"

#include <QImage>
#include <QRect>

#include "locator/marking.h"
#include "locator/scan_pass.h"
#include "platform/overlay_dock.h"
#include "solver/numbers.h"

namespace locator {
namespace {

using platform::Control;
using platform::Window;

constexpr int kScanWidth = 315;
constexpr int kMinFrameWidth = 40;

ImageView viewOf(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    // Overlay pixels are logical; the capture is in device pixels.
    return {image.constBits(), image.width(), image.height(), image.bytesPerLine(),
            image.devicePixelRatio()};
}

}  // namespace

void minimapScan(platform::Ui& ui, solver::AimState& aim, bool& scanBusy,
                 platform::ScreenCapture& capture, const bool& stopRequested) {
    ScanValues values;
    scanBusy = true;
    ui.setText(Control::框距, QStringLiteral("正在获取..."));
    ui.setVisible(Window::OverlayWindow, false);
    ui.setWidth(Window::OverlayWindow, kScanWidth);

    // Where docking puts an overlay of that width. Fixed for the whole scan, even
    // if the main window moves meanwhile.
    const QRect main = ui.frame(Window::MainWindow);
    const QRect overlay = ui.frame(Window::OverlayWindow);
    const int left = platform::dockedOverlayLeft(main, overlay.width());
    const int top = overlay.top();
    const int right = left + overlay.width();
    const int bottom = top + overlay.height();

    aim.boxWidth = 0;
    QImage image;
    while (true) {
        // Closing the program must not wait for a frame that may never show up.
        if (stopRequested) {
            scanBusy = false;
            return;
        }
        if (aim.boxWidth >= kMinFrameWidth) {
            break;
        }
        image = capture.grab(left, top, right, bottom);
        const QRect area = ui.frame(Window::OverlayWindow);
        scanPass(viewOf(image), area.width(), area.height(), values);
        aim.boxWidth = widthRule(values);
        ui.pumpEvents();
    }

    ui.setText(Control::框距, QStringLiteral("框距:") + solver::numberToText(aim.boxWidth));
    overlayLeftClick(aim, ui, values.blueX - values.firstDarkX, values.blueY);
    overlayRightClick(aim, ui, values.redX - values.firstDarkX, values.redY);
    ui.setWidth(Window::OverlayWindow, ui.frame(Window::OverlayWindow).width() - values.firstDarkX);
    platform::dockOverlay(ui);
    ui.setVisible(Window::OverlayWindow, true);
    scanBusy = false;
    ui.focusGameView();
}

void onF3(platform::Ui& ui, solver::AimState& aim, bool& scanBusy, platform::ScreenCapture& capture,
          const bool& stopRequested) {
    if (scanBusy) {
        return;
    }
    minimapScan(ui, aim, scanBusy, capture, stopRequested);
}

}  // namespace locator
