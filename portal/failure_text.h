#pragma once

#include <QString>

#include <chrono>

#include "net/request_failure.h"

// What a failed login or game page entry tells the user: the first line says what
// failed, the second why and what to do.
namespace portal {

enum class Peer { AccountService, GamePortal };

// The reason line for a request to `peer` at `host` that failed as `failure`, with
// `limit` as the client's time limit; empty for None and Cancelled.
QString failureReason(net::RequestFailure failure, Peer peer, const QString& host,
                      std::chrono::milliseconds limit);

// The account service answered, but not with a login.
QString refusedLoginReason();

// The built-in addresses are placeholders: a host of the documentation domains
// (example.com, .net, .org and their subdomains, .example, .invalid) or none at all
// is not set. `hostAndPort` as the settings hold it.
bool isPlaceholderHost(const QString& hostAndPort);
QString accountServiceNotSetReason();

}  // namespace portal
