#pragma once

#include <chrono>

#include "locator/scan_pass.h"
#include "platform/pumping_waiter.h"
#include "solver/aim_state.h"
#include "ui/ui.h"
#include "ui/view_capture.h"
#include "windread/digit_reader.h"

namespace locator {

// What a scan uses besides the windows: what the game view shows, and the waiter
// that handles events between passes and paces them.
struct ScanServices {
    ui::ViewCapture& capture;
    platform::PumpingWaiter& waiter;
    // One display frame: the picture cannot change faster, so a scan that waits
    // for the frame looks at most once per interval.
    std::chrono::nanoseconds frameInterval;
    // Where the game shows its wind (logical screen coordinates), and its reader:
    // read from the same picture as the frame's last pass. Empty or no reader:
    // the scan reads no wind.
    QRect windArea = {};
    windread::DigitReader* windReader = nullptr;
};

// Shared between the program and a running scan.
struct ScanFlags {
    bool busy = false;  // a scan runs
    // The user asked to stop the running scan (Escape); cleared when one starts.
    bool stopRequested = false;
};

// How far a dot lies right of its ring's left edge, plus two columns of room:
// a ring is drawn from 6 columns left of the marked point.
inline constexpr std::int32_t kRingMargin = 8;

// The column of the scanned area that becomes the narrowed overlay's left edge:
// the frame's left (dark-grey) line, or further left where a dot found lies left
// of it, so that every dot is inside the overlay with its whole ring and can be
// marked again by hand. Never left of the area.
std::int32_t narrowedOverlayLeft(const ScanValues& values);

// The label text of a scan that the user stopped.
QString scanStoppedText();

// Finds the minimap's frame, the player and the target in the game view under
// the overlay, by pixel colour: hides the overlay, reads the view's pixels in the
// rectangle it covers at full width until a frame at least 40 pixels wide is
// found (handling events after each pass, after the last one once the overlay
// is shown again, and at most one pass per display frame while none is found), stores the width,
// marks both positions through the hand-marking operations, narrows the overlay (which keeps its
// right edge) onto the first dark-grey column or a dot left of it (narrowedOverlayLeft), shows it
// and gives the focus back to the game. Where the services name a wind area, the
// wind shown there in the same picture is then read into the wind box
// (showWindReading), after the results have been painted.
//
// A mark that is not on the minimap is not made up: the result labels are
// emptied and the frame width label says which one is missing, next to the
// width.
//
// flags.stopRequested (Escape) ends the scan after the current pass: the aim and
// the overlay are as before the scan, shown, and the frame width label says it
// was stopped.
// `closing` is set when the main window closes: the scan then stops after the
// current pass, clears busy and does nothing more.
void minimapScan(ui::Ui& ui, solver::AimState& aim, ScanFlags& flags, const ScanServices& services,
                 const bool& closing);

// The F3 hot key: a press during a scan (delivered by its event pumping) does
// nothing; otherwise it starts a scan.
void onF3(ui::Ui& ui, solver::AimState& aim, ScanFlags& flags, const ScanServices& services,
          const bool& closing);

// Escape: asks a running scan to stop. True when a scan was running, so that the
// key goes no further.
bool stopScan(ScanFlags& flags);

}  // namespace locator
