/*
 * Tests for effective root and turns off core dumps in two ways.
 */
#include "platform/privileges.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

bool runsAsRoot() {
    return ::geteuid() == 0;
}

bool keepMemoryOutOfDumps() {
    const rlimit none{0, 0};
    const bool noCore = ::setrlimit(RLIMIT_CORE, &none) == 0;
    // Runs even after setrlimit failed, so one refusal does not cost the other protection.
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && noCore;
}

}  // namespace platform
