/*
 * Runs the openssl command-line tool to make two independent sets of server credentials, each
 * signed by its own throwaway authority, and loads the resulting PEM files into Qt's SSL types.
 * Each set lives in a function-local static, so the first request pays for three openssl runs and
 * later ones return the same object. A failed run is recorded as a test failure and leaves a set
 * of empty members, which is also kept for the rest of the process.
 */
#include "support/test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace portal_testing {
namespace {

// ADD_FAILURE records the failure without leaving the function, so the caller has to check the
// returned value before using the files.
bool openssl(const QString& dir, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // The wait also fails when the program cannot be started, so a missing openssl ends here too.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": "
                      << p.readAll().toStdString();
        return false;
    }
    return true;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ServerCredentials make(const QString& tag) {
    // Both sets share this folder, and the tag in the file names keeps them apart.
    static QTemporaryDir dir;
    const QString d = dir.path();
    const QString ca = tag + QStringLiteral("-ca");
    const QString srv = tag + QStringLiteral("-server");
    // -nodes leaves the private key unencrypted, so it can be loaded without a passphrase.
    const QStringList ec = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile ext(d + QStringLiteral("/server.ext"));
    if (ext.open(QIODevice::WriteOnly)) {
        ext.write(
            "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
            "basicConstraints=CA:FALSE\n"
            "keyUsage=digitalSignature,keyEncipherment\n"
            "extendedKeyUsage=serverAuth\n");
        ext.close();
    }
    // The order matters: the third command signs the second's request with the first's key, and &&
    // stops at the first failure.
    const bool ok =
        openssl(d, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                       QStringList{QStringLiteral("-keyout"), ca + QStringLiteral(".key"),
                                   QStringLiteral("-out"), ca + QStringLiteral(".pem"),
                                   QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=") + ca}) &&
        openssl(d, QStringList{QStringLiteral("req")} + ec +
                       QStringList{QStringLiteral("-keyout"), srv + QStringLiteral(".key"),
                                   QStringLiteral("-out"), srv + QStringLiteral(".csr"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}) &&
        openssl(d,
                {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                 srv + QStringLiteral(".csr"), QStringLiteral("-CA"), ca + QStringLiteral(".pem"),
                 QStringLiteral("-CAkey"), ca + QStringLiteral(".key"),
                 QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                 QStringLiteral("-extfile"), QStringLiteral("server.ext"), QStringLiteral("-out"),
                 srv + QStringLiteral(".pem")});
    ServerCredentials c;
    if (ok) {
        c.authority = QSslCertificate::fromData(readAll(d + "/" + ca + ".pem"));
        c.certificate = QSslCertificate(readAll(d + "/" + srv + ".pem"));
        c.key = QSslKey(readAll(d + "/" + srv + ".key"), QSsl::Ec);
    }
    return c;
}

}  // namespace

const ServerCredentials& trustedServer() {
    static const ServerCredentials c = make(QStringLiteral("trusted"));
    return c;
}

const ServerCredentials& untrustedServer() {
    static const ServerCredentials c = make(QStringLiteral("untrusted"));
    return c;
}

}  // namespace portal_testing
