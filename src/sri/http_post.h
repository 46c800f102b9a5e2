#pragma once

#include <chrono>
#include <string>

#include "base/error.h"

namespace sorlen::sri {

struct HttpPostRequest {
  std::string Url;
  std::string ContentType;
  std::string Body;
  std::chrono::milliseconds Timeout{0};  // the whole exchange
  std::string CaFile;                    // empty: the system's trust store
};

// One POST on a fresh connection. Peers of HTTPS are verified; plain HTTP is refused but to
// loopback addresses (the refusal is an InvalidInput/PermissionDenied error and nothing is
// sent). A failure before the answer's status line arrived is a Network error; once it has
// arrived, the body read so far is the result, whatever the status, as a failed read of
// the rest is not reported.
base::Result<std::string> HttpPost(const HttpPostRequest& request);

// Distinguishes a refused request (nothing sent) from a transport failure.
inline bool IsTransportFailure(const base::Error& error) { return error.Kind() == base::ErrorKind::Network; }

}  // namespace sorlen::sri
