#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "support/test_env.h"

namespace sorlen::testing {

// A self-signed server certificate made at test time with the openssl command line, for
// the TLS mode of FakeHttpServer.
class TlsCertificate {
 public:
  explicit TlsCertificate(const std::string& subject_alt_name) {
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=fake -addext "
                                "subjectAltName=" + subject_alt_name + " -keyout '" + Key() + "' -out '" + Cert() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl failed: " + command);
  }
  std::string Cert() const { return (dir_.Path() / "server.pem").string(); }
  std::string Key() const { return (dir_.Path() / "server.key").string(); }

 private:
  TempDir dir_;
};

}  // namespace sorlen::testing
