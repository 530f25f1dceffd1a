#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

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
    // Where copies meet: a socket in the user's private runtime folder, or, where
    // that folder is this run's alone, a socket in the abstract namespace of the
    // user's name and uid, which only peers of this user may use (SO_PEERCRED).
    enum class Rendezvous { InFolder, Abstract };

    enum class Outcome {
        First,        // this copy now listens: it is the one that runs
        OtherRuns,    // another copy answered and was asked to come to the front
        Unavailable,  // no private folder or socket: run without the guard
    };

    // `folder` is made private (0700) if needed; the socket `name` inside it is
    // usable by this user only. A socket left behind by a copy that died is taken over.
    // With Rendezvous::Abstract the folder is not used.
    SingleInstance(const QString& folder, const QString& name,
                   Rendezvous rendezvous = Rendezvous::InFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    Outcome outcome() const { return outcome_; }
    QString socketPath() const;

signals:
    // A later start asked this copy to come to the front.
    void activationRequested();

private:
    Outcome claim();
    Outcome claimAbstract();
    // Asks a running copy to come to the front; true when it answered.
    bool askRunningCopy(QLocalSocket& socket, const QString& name);
    void listenForCallers();

    QString folder_;
    QString name_;
    Rendezvous rendezvous_;
    std::unique_ptr<QLocalServer> server_;
    Outcome outcome_ = Outcome::Unavailable;
};

}  // namespace platform
