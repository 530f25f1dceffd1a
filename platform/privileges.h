#pragma once

// Whether the program runs with the system's full administrator rights, where the
// web engine refuses to start with its sandbox on.
namespace platform {

bool runsAsRoot();

}  // namespace platform
