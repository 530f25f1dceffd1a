#pragma once

#include <functional>
#include <map>
#include <utility>

#include "ui/ui.h"

namespace app {

// The events the windows report for a control.
enum class ControlEvent {
    Clicked,              // buttons and radio buttons
    ContentChanged,       // edit boxes: user edits and program writes
    ReturnPressed,        // Enter in an edit box
    TypingEnded,          // a watched edit box gives the keys back (Return, Tab, a pause)
    SliderMoved,          // every scroll notification of a slider but the end
    ItemSelected,         // a list item chosen by the user
    SuggestionPicked,     // an item of an edit box's list picked
    SuggestionForgotten,  // Delete on an item of an edit box's list
};

// The one table from a control's event to its handler. The program lists every
// route once; each window signal is connected to dispatch() and to nothing else,
// so an event has exactly one way to its handler.
class ControlRoutes {
public:
    using Handler = std::function<void()>;

    // Adds the handler of `event` on `control`. A pair that already has a route
    // keeps it and the call returns false.
    bool add(ControlEvent event, ui::Control control, Handler handler);

    // Runs the handler of `event` on `control` and returns true; false, running
    // nothing, for an event without a route. Handlers may dispatch nested events
    // (a write to an edit box reports its change before it returns).
    bool dispatch(ControlEvent event, ui::Control control) const;

private:
    std::map<std::pair<ControlEvent, ui::Control>, Handler> routes_;
};

}  // namespace app
