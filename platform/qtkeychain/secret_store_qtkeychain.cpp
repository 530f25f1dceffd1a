#include <qt6keychain/keychain.h>
#include <QPointer>

#include "platform/secret_store.h"

namespace platform {
namespace {

// Never written: reading it tells whether a keyring answers.
const QString kProbeKey = QStringLiteral("-probe-");

SecretAnswer answerOf(const QKeychain::Job& job) {
    SecretAnswer a;
    switch (job.error()) {
        case QKeychain::NoError:
            a.status = SecretAnswer::Status::Done;
            break;
        case QKeychain::EntryNotFound:
            a.status = SecretAnswer::Status::NotFound;
            break;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            a.status = SecretAnswer::Status::Unavailable;
            break;
        default:
            a.status = SecretAnswer::Status::Failed;
            break;
    }
    if (a.status != SecretAnswer::Status::Done && a.status != SecretAnswer::Status::NotFound) {
        // One line, whatever the D-Bus error text holds.
        a.message = job.errorString().simplified().left(200);
    }
    return a;
}

class KeychainStore : public QObject, public SecretStore {
public:
    explicit KeychainStore(QString service) : service_(std::move(service)) {}

    void read(const QString& key, Answer answer) override {
        auto* job = new QKeychain::ReadPasswordJob(service_);
        job->setKey(key);
        run(job, [answer](const QKeychain::Job& done) {
            SecretAnswer a = answerOf(done);
            if (a.status == SecretAnswer::Status::Done) {
                a.secret = static_cast<const QKeychain::ReadPasswordJob&>(done).textData();
            }
            answer(a);
        });
    }

    void write(const QString& key, const QString& secret, Answer answer) override {
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setKey(key);
        job->setTextData(secret);
        run(job, [answer](const QKeychain::Job& done) { answer(answerOf(done)); });
    }

    void remove(const QString& key, Answer answer) override {
        auto* job = new QKeychain::DeletePasswordJob(service_);
        job->setKey(key);
        run(job, [answer](const QKeychain::Job& done) {
            SecretAnswer a = answerOf(done);
            if (a.status == SecretAnswer::Status::NotFound) {
                a.status = SecretAnswer::Status::Done;  // nothing left either way
            }
            answer(a);
        });
    }

    void probe(Answer answer) override {
        auto* job = new QKeychain::ReadPasswordJob(service_);
        job->setKey(kProbeKey);
        run(job, [answer](const QKeychain::Job& done) {
            SecretAnswer a = answerOf(done);
            // An entry or none: either way the keyring answered.
            if (a.status == SecretAnswer::Status::NotFound) {
                a.status = SecretAnswer::Status::Done;
            } else if (a.status == SecretAnswer::Status::Failed) {
                a.status = SecretAnswer::Status::Unavailable;
            }
            a.secret.clear();
            answer(a);
        });
    }

private:
    // The job deletes itself once finished. It is not owned by the store: a job
    // still waiting for the keyring when the store goes must not be deleted under
    // the keyring's callback; its answer then goes nowhere (the connection's
    // context, this store, is gone).
    template <typename OnDone>
    void run(QKeychain::Job* job, OnDone onDone) {
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        connect(job, &QKeychain::Job::finished, this,
                [onDone](QKeychain::Job* done) { onDone(*done); });
        // start() itself only schedules the job, so the answer never comes before
        // the call returns.
        job->start();
    }

    QString service_;
};

}  // namespace

std::unique_ptr<SecretStore> makeSecretStore(const QString& service) {
    return std::make_unique<KeychainStore>(service);
}

}  // namespace platform
