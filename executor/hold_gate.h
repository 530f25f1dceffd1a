#pragma once

#include <functional>
#include <utility>
#include <vector>

// While SPACE is held, anything that blocks the user-interface thread (a modal
// window, a login, a scan, a press on the overlay) would run inside the hold's
// wait and keep the key down until it returns: a stretched hold is a wasted
// shot. The gate keeps such actions until the key is up, and turns a second hold
// away.
namespace executor {

// What an action kept for the key-up is. One of each kind but a press on the
// overlay is enough: a second help, settings, login or scan while one waits is
// dropped, so two clicks on the help give one window. Every press on the overlay
// counts.
enum class Deferred { Help, Settings, Login, Scan, OverlayPress };

class HoldGate {
public:
    bool holding() const { return holding_; }

    // Runs `action` now when no hold runs. During a hold it is kept and runs once
    // the key is up, in the order of arrival.
    void runOrDefer(Deferred kind, std::function<void()> action);

    // Runs `hold` (which presses, waits and releases) and then what was kept
    // meanwhile. Returns false, running nothing, while another hold runs.
    bool hold(const std::function<void()>& hold);

    // Forgets what was kept, e.g. when the program is closing.
    void dropDeferred() { deferred_.clear(); }

private:
    bool holding_ = false;
    std::vector<std::pair<Deferred, std::function<void()>>> deferred_;
};

}  // namespace executor
