#include "locator/markers.h"

#include <QFile>
#include <QString>

namespace locator {

namespace {

QByteArray resource(const char* name) {
    QFile file(QStringLiteral(":/markers/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Read once; the bytes never change while the program runs.
QByteArray edgeMarker() {
    static const QByteArray bytes = resource("edge_marker.gif");
    return bytes;
}

QByteArray playerMarker() {
    static const QByteArray bytes = resource("player_marker.gif");
    return bytes;
}

QByteArray targetMarker() {
    static const QByteArray bytes = resource("target_marker.gif");
    return bytes;
}

}  // namespace locator
