#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLoggingCategory>

#include <cstdio>

#include "app/build_config.h"
#include "app/display_platform.h"
#include "app/game_storage.h"
#include "app/program.h"
#include "app/settings_file.h"
#include "app/startup.h"
#include "platform/private_files.h"
#include "platform/privileges.h"
#include "platform/quit_signals.h"
#include "platform/single_instance.h"
#include "ui/rendering.h"
#include "ui/translations.h"

int main(int argc, char** argv) {
    // Before anything is read: a password typed or taken from the keyring must not
    // end up in a core file.
    if (!platform::keepMemoryOutOfDumps()) {
        std::fputs("无法禁止核心转储：程序崩溃时内存中的密码可能被写入文件。\n", stderr);
    }
    // Parsed before any application object exists: help, version and a bad command
    // line end here, with no display needed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    app::BuildInfo build;
    build.version = QStringLiteral(MORVATH_VERSION);
    build.defaults.startPage = QUrl(QString::fromUtf8(MORVATH_START_PAGE_URL));
    build.defaults.accountServiceHost = QString::fromUtf8(MORVATH_ACCOUNT_SERVICE_HOST);
    build.defaults.gamePortalHost = QString::fromUtf8(MORVATH_GAME_PORTAL_HOST);
    const QString settingsFile =
        app::settingsFilePath(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());

    const app::Startup startup = app::prepareStartup(arguments, build, settingsFile);
    for (const QString& problem : startup.problems) {
        app::reportProblem(problem);
    }
    const app::GameStorage storage =
        app::gameStorageFolders(qEnvironmentVariable("XDG_DATA_HOME"),
                                qEnvironmentVariable("XDG_CACHE_HOME"), QDir::homePath());
    if (startup.action == app::Startup::Action::Forget) {
        const QString problem = app::forgetGameStorage(storage);
        if (!problem.isEmpty()) {
            app::reportProblem(problem);
            return 1;
        }
        std::fputs(QStringLiteral("已清除游戏网页保存的数据：%1、%2\n")
                       .arg(storage.data, storage.cache)
                       .toLocal8Bit()
                       .constData(),
                   stdout);
        return 0;
    }
    if (startup.action == app::Startup::Action::Print) {
        std::fputs(startup.output.toLocal8Bit().constData(), stdout);
    }
    if (startup.action != app::Startup::Action::Run) {
        return startup.exitCode;
    }

    // What the user asked to clear in a run that did not end normally goes now,
    // before any page could use it.
    if (app::clearRequestWaits(storage)) {
        const QString problem = app::forgetGameStorage(storage);
        if (!problem.isEmpty()) {
            app::reportProblem(problem);
        }
    }
    // Before anything draws: the pages' compiled shaders stay in the program's folder.
    app::keepShaderCacheInStorage(storage);

    // Before Qt reads the environment: a relative XDG_RUNTIME_DIR would make Qt create
    // folders in the working folder, and without one the shared fallback under /tmp is
    // a name another user could take first. This run then has a folder of its own,
    // removed at the end.
    const QString runFolder = platform::makeRunFolderUnlessRuntimeSet();
    const struct RemoveAtExit {
        QString folder;
        ~RemoveAtExit() {
            if (!folder.isEmpty()) {
                QDir(folder).removeRecursively();
            }
        }
    } runFolderGoes{runFolder};

    // Chromium refuses to run as root with its sandbox on; only then is it turned off.
    if (platform::runsAsRoot() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("以 root 身份运行：已关闭网页引擎的沙箱。\n", stderr);
    }
    // In a Wayland session, a native Wayland window (X only as the fallback).
    const app::DisplayEnvironment display{qEnvironmentVariable("QT_QPA_PLATFORM"),
                                          qEnvironmentVariable("WAYLAND_DISPLAY")};
    if (const auto platform = app::preferredPlatform(display)) {
        qputenv("QT_QPA_PLATFORM", *platform);
    }
    const ui::RenderingPlan rendering = ui::applyChosenRendering(
        startup.softwareDrawing ? ui::Drawing::Software : ui::Drawing::WebGl);
    // The web engine describes its graphics set-up at every start (some twenty lines
    // at info level); its warnings still show, and QT_LOGGING_RULES still decides
    // over this.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // The application and everything of the run live in this block: the web engine
    // shuts down with the application object, and only then are the game's files
    // no longer in use.
    bool clearGameData = false;
    {
        // The arguments are all the program's own, checked above; Qt and the web
        // engine get none of them (their settings come from the environment).
        int qtArgc = 1;
        QApplication application(qtArgc, argv);
        application.setApplicationName(QStringLiteral("morvath-aid"));
        application.setApplicationVersion(build.version);
        application.setDesktopFileName(QStringLiteral("morvath-aid"));
        application.setWindowIcon(QIcon::fromTheme(QStringLiteral("morvath-aid")));
        if (!ui::useChineseTexts(application)) {
            app::reportProblem(
                QStringLiteral("找不到 Qt 的中文翻译（软件包 qt6-translations-l10n），Qt "
                               "自带的按钮和菜单将显示英文。"));
        }

        // One copy per user and display: a later start only brings the running one to
        // the front, and ends before any window or web engine process exists. A folder of
        // this run's alone is no place to meet: then the copies meet on an abstract socket.
        platform::SingleInstance instance(
            platform::privateFolderPath(),
            platform::instanceSocketName(QGuiApplication::platformName(),
                                         qEnvironmentVariable("DISPLAY"),
                                         qEnvironmentVariable("WAYLAND_DISPLAY")),
            runFolder.isEmpty() ? platform::SingleInstance::Rendezvous::InFolder
                                : platform::SingleInstance::Rendezvous::Abstract);
        if (instance.outcome() == platform::SingleInstance::Outcome::OtherRuns) {
            return 0;
        }

        app::Config config;
        config.startPage = startup.addresses.startPage;
        config.accountServiceHost = startup.addresses.accountServiceHost;
        config.gamePortalHost = startup.addresses.gamePortalHost;
        config.settingsFile = settingsFile;
        config.display = display;
        config.rendering = rendering;
        config.gameStorage = storage;
        config.scanKey = startup.scanKey;
        config.softwareDrawing = startup.softwareDrawing;
        config.windArea = startup.windArea;
        config.commandLine = {startup.commandLine.startPage.has_value(),
                              startup.commandLine.accountServiceHost.has_value(),
                              startup.commandLine.gamePortalHost.has_value()};

        app::Program program(config);
        // Log-out (SIGTERM), Ctrl+C and a closed terminal end the program as a close
        // does: the saved page and the login dump are deleted, the exit is normal.
        const platform::QuitSignals quitSignals([&program] { program.endOnRequest(); });
        QObject::connect(&instance, &platform::SingleInstance::activationRequested, &program,
                         &app::Program::bringToFront);
        program.start();
        application.exec();
        clearGameData = program.clearGameDataAtExit();
    }
    // The game's stored data goes once the web engine, and its hold on the files,
    // went with the application.
    if (clearGameData) {
        const QString problem = app::forgetGameStorage(storage);
        if (!problem.isEmpty()) {
            app::reportProblem(problem);
        }
    }
    return 0;
}
