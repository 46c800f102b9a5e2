#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "base/error.h"

namespace sorlen::infrastructure::http {

struct HttpPostRequest {
  std::string Url;
  std::string ContentType;
  std::string Body;
  std::chrono::milliseconds Timeout{0};  // the whole exchange
  std::string CaFile{};                  // empty: the system's trust store
  std::vector<std::string> Headers{};    // further "Name: value" lines
};

struct HttpResponse {
  long Status = 0;
  std::string Body;
};

// One POST on a fresh connection. Peers of HTTPS are verified; plain HTTP is refused but to
// loopback addresses (the refusal is an InvalidInput/PermissionDenied error and nothing is
// sent). A failure before the answer's status line arrived is a Network error; once it has
// arrived, the status and the body read so far are the result, whatever the status, as a
// failed read of the rest is not reported. A Network error's text is curl's (its cause is
// marked External). Header values never appear in an error text.
base::Result<HttpResponse> HttpPost(const HttpPostRequest& request);

// Distinguishes a refused request (nothing sent) from a transport failure.
inline bool IsTransportFailure(const base::Error& error) { return error.Kind() == base::ErrorKind::Network; }

}  // namespace sorlen::infrastructure::http
