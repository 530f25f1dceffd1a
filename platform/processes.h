#pragma once

#include <QtGlobal>

namespace platform {

// Ends the process `pid` at once, without giving it a say (a web engine renderer
// that no longer answers). False when there is no such process or it may not be
// ended.
bool endProcessNow(qint64 pid);

}  // namespace platform
