#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace sorlen::infrastructure::http {

// True for "localhost", 127.0.0.0/8 and ::1 (with or without brackets).
bool IsLoopbackHost(std::string_view host);

struct Endpoint {
  std::string Scheme;  // lower case
  std::string Host;
  bool Loopback = false;
};

// Requests leave only over HTTPS; plain HTTP is allowed to loopback addresses alone, where
// tests put their fakes. Anything else is refused (PermissionDenied, or InvalidInput for a
// text that is no URL) before a connection is made.
base::Result<Endpoint> CheckEndpoint(std::string_view url);

}  // namespace sorlen::infrastructure::http
