#pragma once

#include <QString>

#include <functional>
#include <memory>

// The desktop's keyring, for the passwords of remembered accounts. Every call
// returns at once; its answer comes later from the event loop on the UI thread,
// so a keyring that asks the user to unlock it never blocks the window.
namespace platform {

struct SecretAnswer {
    enum class Status {
        Done,         // stored, removed, or read (then `secret` holds it)
        NotFound,     // no entry under that key
        Unavailable,  // no keyring answers (e.g. no Secret Service on the bus)
        Failed,       // the keyring answered with an error (locked, refused, ...)
    };
    Status status = Status::Failed;
    QString secret;
    QString message;  // Unavailable, Failed: the keyring's own reason, one line
};

class SecretStore {
public:
    using Answer = std::function<void(const SecretAnswer&)>;
    virtual ~SecretStore() = default;

    // Each calls `answer` exactly once, never before returning and never after the
    // store is gone. Nothing is ever kept anywhere but in the keyring: there is no
    // fallback to a file.
    virtual void read(const QString& key, Answer answer) = 0;
    virtual void write(const QString& key, const QString& secret, Answer answer) = 0;
    // Removing a key that has no entry is Done.
    virtual void remove(const QString& key, Answer answer) = 0;
    // Whether a keyring answers at all: Done or Unavailable (with the reason).
    virtual void probe(Answer answer) = 0;
};

// The keyring of the backend chosen at build time; entries are filed under
// `service` and a key each.
std::unique_ptr<SecretStore> makeSecretStore(const QString& service);

}  // namespace platform
