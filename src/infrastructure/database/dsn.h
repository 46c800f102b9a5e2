#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "config/config.h"

namespace sorlen::infrastructure::database {

// libpq's key/value connection string made from a connection URL. It holds the password:
// never log it or put it into an error text.
struct ConnInfo {
  std::string text;
};

// "postgres://user:password@host:port/name?sslmode=..&TimeZone=..&search_path=public" with the
// user and password percent-encoded, so that any password survives the trip.
std::string BuildDSN(const config::Config& config);

// Turns a connection URL into libpq parameters. libpq refuses run-time parameters such as
// TimeZone in a URL, so every query parameter but sslmode travels as "-c name=value" in
// `options`. Only the sslmodes that never fall back to plain text without being asked are
// accepted. Error texts never repeat the URL.
base::Result<ConnInfo> ParseDSN(std::string_view url);

}  // namespace sorlen::infrastructure::database
