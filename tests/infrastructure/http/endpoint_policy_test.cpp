/*
 * Runs two tables, one of bare hosts through IsLoopbackHost and one of whole URLs through
 * CheckEndpoint. In the second, https passes for remote hosts, http passes for loopback ones, and
 * other schemes or a missing scheme are refused.
 */
#include "infrastructure/http/endpoint_policy.h"

#include <gtest/gtest.h>

namespace sorlen::infrastructure::http {
namespace {

TEST(EndpointPolicyTest, LoopbackHosts) {
  struct Case {
    const char* host;
    bool loopback;
  };
  const Case kCases[] = {
      {"127.0.0.1", true},   {"127.255.3.9", true},        {"localhost", true},  {"LocalHost", true},
      {"::1", true},         {"[::1]", true},              {"0:0:0:0:0:0:0:1", true},
      {"128.0.0.1", false},  {"126.255.255.255", false},   {"0.0.0.0", false},   {"::", false},
      {"127.1", false},      {"127.0.0.1.nip.io", false},  {"localhost.example", false},
      {"::ffff:127.0.0.1", false}, {"", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(EndpointPolicyTest, HttpsAnywhereHttpOnlyHere) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case kCases[] = {
      {"https://celcer.sri.gob.ec/comprobantes-electronicos-ws/RecepcionComprobantesOffline", true},
      {"HTTPS://cel.sri.gob.ec/x", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://localhost:9/x", true},
      {"http://[::1]:9/x", true},
      {"http://celcer.sri.gob.ec/x", false},
      {"http://user@127.0.0.1@evil.example/x", false},
      {"http://127.0.0.1.evil.example/x", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"celcer.sri.gob.ec/x", false},
      {"", false},
  };
  for (const auto& c : kCases) {
    auto endpoint = CheckEndpoint(c.url);
    EXPECT_EQ(endpoint.has_value(), c.allowed) << c.url;
    if (!endpoint) {
      // A refused URL must not look like a Network error, which would suggest that a connection
      // had been tried.
      EXPECT_FALSE(endpoint.error().Is(base::ErrorKind::Network)) << c.url;
    }
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::http
