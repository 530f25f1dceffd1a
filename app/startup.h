#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/addresses.h"
#include "app/scan_key.h"

namespace app {

// What the program does before any window: print and end, fail, or run with the
// addresses from the command line, the settings file and the build defaults.
struct Startup {
    // Forget: the caller deletes the game's stored data and ends.
    enum class Action { Run, Print, Forget, Fail };
    Action action = Action::Run;
    int exitCode = 0;
    QString output;                             // Print: for stdout
    QStringList problems;                       // one line each, for stderr (Fail: the reason)
    Addresses addresses;                        // Run
    bool softwareDrawing = false;               // Run: the settings file asks for no WebGL
    QKeyCombination scanKey = kDefaultScanKey;  // Run: the key that starts a scan
    std::optional<QRect> windArea;              // Run: where the game shows its wind
    AddressOverrides commandLine;               // Run: the addresses the command line gave
};

struct BuildInfo {
    QString version;
    Addresses defaults;
};

// Exit code for a bad command line.
inline constexpr int kUsageExitCode = 2;

// Writes "morvath-aid: <line>" to stderr.
void reportProblem(const QString& line);

Startup prepareStartup(const QStringList& arguments, const BuildInfo& build,
                       const QString& settingsFile);

}  // namespace app
