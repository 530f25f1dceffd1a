#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One running copy of the program per user and display. The first copy listens on
// a local socket in the user's private runtime folder; a later start finds it
// there, asks it to come to the front (passing nothing else) and ends.
namespace platform {

// The socket's name for a display: "instance-x11-<DISPLAY>" or
// "instance-wayland-<WAYLAND_DISPLAY>", the display cut to what a file name may
// safely hold (letters, digits, "-", "_", "."; at most 64 characters). The X screen number is
// dropped (":0" and ":0.0" are one display). `platformName` is the windowing platform in use
// ("xcb", "wayland", ...).
QString instanceSocketName(const QString& platformName, const QString& display,
                           const QString& waylandDisplay);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,        // this copy now listens: it is the one that runs
        OtherRuns,    // another copy answered and was asked to come to the front
        Unavailable,  // no private folder or socket: run without the guard
    };

    // `folder` is made private (0700) if needed; the socket `name` inside it is
    // usable by this user only. A socket left behind by a copy that died is taken over.
    SingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    Outcome outcome() const { return outcome_; }
    QString socketPath() const;

signals:
    // A later start asked this copy to come to the front.
    void activationRequested();

private:
    Outcome claim();

    QString folder_;
    QString name_;
    std::unique_ptr<QLocalServer> server_;
    Outcome outcome_ = Outcome::Unavailable;
};

}  // namespace platform
