#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Which of Qt's window-system platforms the program runs on, chosen before the
// application object exists, and what that means for the global F3.
namespace app {

// What the environment says about the session; read by main().
struct DisplayEnvironment {
    QString qpaPlatform;     // QT_QPA_PLATFORM: the user's own choice, if any
    QString waylandDisplay;  // WAYLAND_DISPLAY: set in a Wayland session
};

// The QT_QPA_PLATFORM value to set. In a Wayland session the program runs as a
// native Wayland client, with X (XWayland) as the fallback when Qt's Wayland
// plugin is not installed or cannot connect: under XWayland a global F3 would
// work only while an X window has the focus, which the user cannot tell.
// Nothing when the user chose a platform or there is no Wayland session.
std::optional<QByteArray> preferredPlatform(const DisplayEnvironment& env);

// True when the X server the program runs on is XWayland in a Wayland session:
// a key grabbed there counts only while an X window has the focus.
bool runsOnXWayland(const QString& platformName, const DisplayEnvironment& env);

}  // namespace app
