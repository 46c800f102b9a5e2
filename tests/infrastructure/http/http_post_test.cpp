/*
 * Posts to a FakeHttpServer that lives inside the test and checks both directions: what HttpPost
 * returns to its caller and what the server received. The last test separates two kinds of failure
 * with IsTransportFailure, a server that is gone and a URL that is turned down.
 */
#include "infrastructure/http/http_post.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_http_server.h"

namespace sorlen::infrastructure::http {
namespace {

using namespace std::chrono_literals;
using sorlen::testing::FakeHttpServer;

// The status and body come back whatever the status: callers decode error answers.
TEST(HttpPostTest, AnswersComeBackWithStatusAndBody) {
  struct Case {
    int status;
    std::string body;
  };
  const Case kCases[] = {{200, "{\"id\":\"1\"}"}, {201, ""}, {422, "{\"message\":\"no\"}"}, {503, "<html>down</html>"}};
  for (const auto& c : kCases) {
    // The server lives for one iteration, so its handler can hold c by reference.
    FakeHttpServer server([&](const FakeHttpServer::Request&) { return FakeHttpServer::Reply{c.status, c.body}; });
    auto got = HttpPost({server.BaseUrl() + "/emails", "application/json", "{}", 5s, "", {"X-One: 1", "X-Two: dos"}});
    ASSERT_TRUE(got) << c.status << ": " << got.error().Message();
    EXPECT_EQ(got->Status, c.status);
    EXPECT_EQ(got->Body, c.body) << c.status;
  }
}

TEST(HttpPostTest, SendsTheBodyWithItsHeaders) {
  FakeHttpServer server([](const FakeHttpServer::Request&) { return FakeHttpServer::Reply{200, ""}; });
  const std::string body(200000, 'x');  // large enough that curl would otherwise ask "Expect: 100-continue"
  ASSERT_TRUE(HttpPost({server.BaseUrl() + "/a/b", "text/plain", body, 5s, "", {"X-One: 1", "X-Two: dos"}}));
  const auto sent = server.Requests().at(0);
  EXPECT_EQ(sent.Method, "POST");
  EXPECT_EQ(sent.Target, "/a/b");
  EXPECT_EQ(sent.Body, body);
  for (const char* line : {"Content-Type: text/plain\r\n", "X-One: 1\r\n", "X-Two: dos\r\n"}) {
    // The added line end lets the last header match too, even if the recorded block stops before
    // its final CRLF.
    EXPECT_NE((sent.Headers + "\r\n").find(line), std::string::npos) << line << " in " << sent.Headers;
  }
  EXPECT_EQ(sent.Headers.find("Expect"), std::string::npos) << sent.Headers;
}

TEST(HttpPostTest, NoAnswerIsANetworkError) {
  // The address outlives the server: it is copied out before the inner scope destroys it, so the
  // post below finds nobody listening.
  std::string closed;
  {
    FakeHttpServer gone([](const FakeHttpServer::Request&) { return FakeHttpServer::Reply{}; });
    closed = gone.BaseUrl();
  }
  auto got = HttpPost({closed, "text/plain", "", 5s});
  ASSERT_FALSE(got);
  EXPECT_TRUE(IsTransportFailure(got.error())) << got.error().Message();
  // Plain http to a host that is not loopback fails as well, but must not be reported as a
  // transport failure.
  auto refused = HttpPost({"http://192.0.2.1/", "text/plain", "", 5s});
  ASSERT_FALSE(refused);
  EXPECT_FALSE(IsTransportFailure(refused.error())) << refused.error().Message();
}

}  // namespace
}  // namespace sorlen::infrastructure::http
