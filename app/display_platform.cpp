#include "app/display_platform.h"

namespace app {

std::optional<QByteArray> preferredPlatform(const DisplayEnvironment& env) {
    if (!env.qpaPlatform.trimmed().isEmpty() || env.waylandDisplay.trimmed().isEmpty()) {
        return std::nullopt;
    }
    // Qt tries the names in order and takes the first that starts.
    return QByteArrayLiteral("wayland;xcb");
}

bool runsOnXWayland(const QString& platformName, const DisplayEnvironment& env) {
    return platformName == QStringLiteral("xcb") && !env.waylandDisplay.trimmed().isEmpty();
}

}  // namespace app
