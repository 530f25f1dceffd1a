#pragma once

#include <QDir>
#include <QString>
#include <QUrl>

#include "app/program.h"
#include "support/portal_double.h"

namespace app_testing {

// The program pointed at the loopback portal double, with an empty game view and
// its files in `folder`/data.
inline app::Config portalDoubleConfig(const portal_testing::PortalDouble& server,
                                      const QString& folder) {
    app::Config config;
    config.startPage = QUrl(QStringLiteral("about:blank"));
    config.accountServiceHost = server.accountHost();
    config.gamePortalHost = server.portalHost();
    config.testTls = server.clientTls();
    config.dataFolder = QDir(folder).filePath(QStringLiteral("data"));
    return config;
}

}  // namespace app_testing
