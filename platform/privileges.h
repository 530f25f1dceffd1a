#pragma once

// Whether the program runs with the system's full administrator rights, where the
// web engine refuses to start with its sandbox on.
namespace platform {

bool runsAsRoot();

// Keeps the process's memory, where a typed or remembered password lives for a
// while, out of files and other processes: no core file is written (its size limit
// is 0) and the process is not dumpable, so that neither a crash nor another process
// of the user attaching as a debugger reads it. False when the system refused
// either.
bool keepMemoryOutOfDumps();

}  // namespace platform
