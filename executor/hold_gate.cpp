#include "executor/hold_gate.h"

#include <algorithm>

namespace executor {

void HoldGate::runOrDefer(Deferred kind, std::function<void()> action) {
    if (!holding_) {
        action();
        return;
    }
    const bool waiting = kind != Deferred::OverlayPress &&
                         std::any_of(deferred_.begin(), deferred_.end(),
                                     [&](const auto& kept) { return kept.first == kind; });
    if (!waiting) {
        deferred_.emplace_back(kind, std::move(action));
    }
}

bool HoldGate::hold(const std::function<void()>& hold) {
    if (holding_) {
        return false;
    }
    holding_ = true;
    hold();
    holding_ = false;
    // The key is up. What was kept runs now; it may start a hold of its own (a
    // scan pumps events, and an attack button can be clicked in it), so the list
    // is taken first and the gate is open again.
    auto kept = std::exchange(deferred_, {});
    for (auto& entry : kept) {
        entry.second();
    }
    return true;
}

}  // namespace executor
