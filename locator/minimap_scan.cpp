#include "locator/minimap_scan.h"

#include <QImage>
#include <QRect>

#include <algorithm>

#include "locator/marking.h"
#include "locator/scan_outcome.h"
#include "locator/scan_pass.h"
#include "locator/wind_scan.h"
#include "solver/numbers.h"
#include "solver/shot_solver.h"

namespace locator {
namespace {

using ui::Control;
using ui::Window;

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

std::int32_t narrowedOverlayLeft(const ScanValues& values) {
    std::int32_t left = values.firstDarkX;
    for (const std::int32_t dotX : {values.playerX, values.targetX}) {
        if (dotX != 0) {
            left = std::min(left, dotX - kRingMargin);
        }
    }
    return std::max(left, 0);
}

QString scanStoppedText() {
    return QStringLiteral("已停止获取");
}

void minimapScan(ui::Ui& ui, solver::AimState& aim, ScanFlags& flags, const ScanServices& services,
                 const bool& closing) {
    ScanValues values;
    flags.busy = true;
    flags.stopRequested = false;
    // A stopped scan leaves the aim and the overlay as they were: the aim changes
    // only once the scan has found the frame.
    std::int32_t width = 0;
    const int overlayWidthBefore = ui.frame(Window::OverlayWindow).width();

    ui.setVisible(Window::OverlayWindow, false);
    ui.setWidth(Window::OverlayWindow, kScanWidth);

    // The overlay's docked place at that width, read from the windows as they
    // are now. Fixed for the whole scan.
    const QRect area = ui.frame(Window::OverlayWindow);
    // The wind is read from the picture the frame was found in: one grab of both.
    const bool readsWind = services.windReader != nullptr && !services.windArea.isEmpty();
    const QRect grabbed = readsWind ? area.united(services.windArea) : area;

    QImage image;
    bool waiting = false;
    while (true) {
        // Closing the program must not wait for a frame that may never show up.
        if (closing) {
            flags.busy = false;
            return;
        }
        if (flags.stopRequested) {
            ui.setText(Control::FrameWidthLabel, scanStoppedText());
            ui.setWidth(Window::OverlayWindow, overlayWidthBefore);
            ui.setVisible(Window::OverlayWindow, true);
            flags.busy = false;
            flags.stopRequested = false;
            ui.focusGameView();
            return;
        }
        const auto passStart = services.waiter.now();
        image = services.capture.grab(grabbed);
        const QRect overlay = ui.frame(Window::OverlayWindow);
        const QImage minimap = readsWind ? partOf(image, grabbed, area) : image;
        scanPass(viewOf(minimap), overlay.width(), overlay.height(), values);
        width = widthRule(values);
        // Found: the last pass's events are handled once the results are out,
        // so the window paints once, with them, instead of first repainting the
        // state it is about to leave.
        if (width >= kMinFrameWidth) {
            break;
        }
        // Said only once the scan has to wait: one that finds the frame at once
        // paints nothing in between, and the text would only delay its results.
        if (!waiting) {
            ui.setText(Control::FrameWidthLabel, QStringLiteral("正在获取..."));
            waiting = true;
        }
        ui.pumpEvents();
        // No frame yet: the view shows nothing new before the next display
        // frame, so handle events until then instead of reading again.
        if (!closing && !flags.stopRequested) {
            services.waiter.waitWhilePumping(services.frameInterval, passStart);
        }
    }

    // Canvas columns are the image's less the overlay's new left column; the
    // distance between the dots, and so every result, does not depend on it.
    const std::int32_t left = narrowedOverlayLeft(values);
    ScanFindings found;
    found.frameWidth = width;
    if (values.playerX != 0) {
        found.player = QPoint(values.playerX - left, values.playerY);
    }
    if (values.targetX != 0) {
        found.target = QPoint(values.targetX - left, values.targetY);
    }
    const ScanOutcome outcome = scanOutcome(
        aim, found,
        ui.isChecked(Control::FrameWidthMode) ? MarkMode::FrameWidth : MarkMode::Position);
    aim = outcome.aim;
    showScanOutcome(ui, outcome);
    ui.setWidth(Window::OverlayWindow, ui.frame(Window::OverlayWindow).width() - left);
    ui.setVisible(Window::OverlayWindow, true);
    // Still busy: an F3 handled here must not start a scan inside this one.
    ui.pumpEvents();
    if (readsWind && !closing) {
        showWindReading(ui, aim, partOf(image, grabbed, services.windArea), *services.windReader);
        ui.pumpEvents();
    }
    flags.busy = false;
    ui.focusGameView();
}

void onF3(ui::Ui& ui, solver::AimState& aim, ScanFlags& flags, const ScanServices& services,
          const bool& closing) {
    if (flags.busy) {
        return;
    }
    minimapScan(ui, aim, flags, services, closing);
}

bool stopScan(ScanFlags& flags) {
    if (!flags.busy) {
        return false;
    }
    flags.stopRequested = true;
    return true;
}

}  // namespace locator
