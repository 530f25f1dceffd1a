/*
 * Stores handlers by event and control, and looks up that pair at dispatch.
 */
#include "app/control_routes.h"

namespace app {

bool ControlRoutes::add(ControlEvent event, ui::Control control, Handler handler) {
    return routes_.try_emplace({event, control}, std::move(handler)).second;
}

bool ControlRoutes::dispatch(ControlEvent event, ui::Control control) const {
    const auto it = routes_.find({event, control});
    // Calling an empty std::function would throw, so one counts as no route.
    if (it == routes_.end() || !it->second) {
        return false;
    }
    it->second();
    return true;
}

}  // namespace app
