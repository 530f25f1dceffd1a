#include "platform/processes.h"

#include <signal.h>
#include <sys/types.h>

namespace platform {

bool endProcessNow(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

}  // namespace platform
