#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslKey>

namespace portal_testing {

// A server certificate for localhost / 127.0.0.1 and the authority that signed it.
struct ServerCredentials {
    QList<QSslCertificate> authority;
    QSslCertificate certificate;
    QSslKey key;
};

// Made once per process with the openssl command-line tool in a temporary folder:
// `trusted` is the one the tests' client trusts, `untrusted` is signed by an
// authority no one trusts. Fails the running test when openssl is missing.
const ServerCredentials& trustedServer();
const ServerCredentials& untrustedServer();

}  // namespace portal_testing
