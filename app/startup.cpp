/*
 * Turns the command line, the settings file and the build defaults into one Startup value that
 * tells the caller how to proceed. Help, version, forget and a bad command line return before the
 * settings readers are called. Only a run goes on to them, and it gathers their problems without
 * stopping.
 */
#include "app/startup.h"

#include <cstdio>

#include "app/command_line.h"
#include "app/settings_file.h"

namespace app {

void reportProblem(const QString& line) {
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // while fputs reads it.
    std::fputs(("morvath-aid: " + line + u'\n').toLocal8Bit().constData(), stderr);
}

Startup prepareStartup(const QStringList& arguments, const BuildInfo& build,
                       const QString& settingsFile) {
    Startup startup;
    const CommandLine commandLine = parseCommandLine(arguments);
    switch (commandLine.action) {
        case CommandLine::Action::ShowHelp:
            startup.action = Startup::Action::Print;
            startup.output = helpText(build.defaults, settingsFile);
            return startup;
        case CommandLine::Action::ShowVersion:
            startup.action = Startup::Action::Print;
            startup.output = QStringLiteral("morvath-aid %1\n").arg(build.version);
            return startup;
        case CommandLine::Action::Forget:
            startup.action = Startup::Action::Forget;
            return startup;
        case CommandLine::Action::Fail:
            startup.action = Startup::Action::Fail;
            startup.exitCode = kUsageExitCode;
            startup.problems << commandLine.error;
            return startup;
        case CommandLine::Action::Run:
            // Startup's defaults already mean a run with exit code 0.
            break;
    }
    const FileAddresses file = readAddressSettings(settingsFile);
    // This assigns while the later readers append, so it has to come first or it would discard
    // their lines.
    startup.problems = file.problems;
    startup.addresses = resolveAddresses(build.defaults, file.addresses, commandLine.addresses);
    const ViewSettings view = readViewSettings(settingsFile);
    startup.problems << view.problems;
    startup.softwareDrawing = view.softwareDrawing;
    const ScanKeySetting key = readScanKeySetting(settingsFile);
    startup.problems << key.problems;
    startup.scanKey = key.key;
    const WindAreaSetting wind = readWindAreaSetting(settingsFile, kGameViewSize);
    startup.problems << wind.problems;
    startup.windArea = wind.area;
    startup.commandLine = commandLine.addresses;
    return startup;
}

}  // namespace app
