#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWindow;

namespace platform {

// The window system's request to close `window` (its close button, Alt+F4) while a
// modal window blocks it: Qt drops such a request, and the window could not be
// closed until the modal one is. `onRequest` runs for each one on the event loop.
// Watches for as long as the returned object lives; defined by the platform backend
// (where a blocked window's close reaches it anyway, the watch does nothing).
std::unique_ptr<QObject> watchBlockedCloseRequests(QWindow* window,
                                                   std::function<void()> onRequest);

}  // namespace platform
