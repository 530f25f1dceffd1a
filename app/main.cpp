#include <QApplication>
#include <QFont>

#include <cstdio>

#include "app/build_config.h"
#include "app/program.h"
#include "platform/privileges.h"

int main(int argc, char** argv) {
    // Chromium refuses to run as root with its sandbox on; only then is it turned off.
    if (platform::runsAsRoot() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("以 root 身份运行：已关闭网页引擎的沙箱。\n", stderr);
    }
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("morvath-aid"));

    app::Config config;
    config.startPage = QUrl(QString::fromUtf8(MORVATH_START_PAGE_URL));
    config.accountServiceHost = QString::fromUtf8(MORVATH_ACCOUNT_SERVICE_HOST);
    config.gamePortalHost = QString::fromUtf8(MORVATH_GAME_PORTAL_HOST);

    app::Program program(config);
    program.start();
    application.exec();
    return 0;
}
