#pragma once

#include <QString>
#include <QStringList>

#include "app/addresses.h"

namespace app {

struct CommandLine {
    // Forget: delete what the game's pages stored, and end.
    enum class Action { Run, ShowHelp, ShowVersion, Forget, Fail };
    Action action = Action::Run;
    QString error;  // Fail: one line, without the program name
    AddressOverrides addresses;
};

// Parses and checks the arguments (the first one is the program). No application
// object is needed, so help and version work without a display.
CommandLine parseCommandLine(const QStringList& arguments);

// The usage text for --help, naming the defaults in effect and the settings file.
QString helpText(const Addresses& buildDefaults, const QString& settingsFile);

// A character that changes how the text around it shows without showing itself:
// a control character (C0, DEL, C1) or a bidirectional control (e.g. U+202E, which
// would show a name backwards).
bool isHiddenControl(QChar c);

// Shows a value inside a one-line message: control characters become \xNN, the
// bidirectional controls \uNNNN.
QString shownValue(const QString& value);

}  // namespace app
