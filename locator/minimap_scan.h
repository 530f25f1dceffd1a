#pragma once

#include "platform/screen_capture.h"
#include "platform/ui.h"
#include "solver/aim_state.h"

namespace locator {

// Finds the minimap's frame, the player and the target on the screen under the
// overlay, by pixel colour: hides the overlay, captures the rectangle it covers
// until a frame at least 40 pixels wide is found (pumping events after each
// capture), stores the width, marks both positions through the hand-marking
// operations, narrows and re-docks the overlay onto the first dark-grey column,
// shows it and gives the focus back to the game.
//
// scanBusy is true while the scan runs. stopRequested is set by the program when
// the main window closes: the scan then stops after the current pass, clears
// scanBusy and does nothing more.
void minimapScan(platform::Ui& ui, solver::AimState& aim, bool& scanBusy,
                 platform::ScreenCapture& capture, const bool& stopRequested);

// The F3 hot key: a press during a scan (delivered by its event pumping) does
// nothing; otherwise it starts a scan.
void onF3(platform::Ui& ui, solver::AimState& aim, bool& scanBusy, platform::ScreenCapture& capture,
          const bool& stopRequested);

}  // namespace locator
