#pragma once

// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, plain or TLS, that answers
// each request with what a test's handler returns. Each connection is served on its own
// thread and closed after its answer, so an answer held back stalls only its own caller: the
// handler may run for several connections at once. Requests are recorded for the test to
// inspect.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace sorlen::testing {

class FakeHttpServer {
 public:
  struct Request {
    std::string Method;
    std::string Target;
    std::string Headers;  // the raw header lines
    std::string Body;
  };
  struct Reply {
    int Status = 200;
    std::string Body;
    bool Hang = false;  // never answer; the connection stays open until the server stops
    std::string ContentType = "text/xml;charset=UTF-8";
  };
  using Handler = std::function<Reply(const Request&)>;

  // With `cert_pem` and `key_pem` the server speaks TLS.
  explicit FakeHttpServer(Handler handler, const std::string& cert_pem = {}, const std::string& key_pem = {})
      : handler_(std::move(handler)) {
    // OpenSSL writes alerts to clients that already hung up; that must not kill the tests.
    signal(SIGPIPE, SIG_IGN);
    if (!cert_pem.empty()) {
      tls_ = SSL_CTX_new(TLS_server_method());
      if (tls_ == nullptr || SSL_CTX_use_certificate_chain_file(tls_, cert_pem.c_str()) != 1 ||
          SSL_CTX_use_PrivateKey_file(tls_, key_pem.c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("fake server: cannot load TLS certificate");
      }
    }
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("fake server: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~FakeHttpServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    thread_.join();
    // No new connection comes now; a held one ends with the stop, a silent client with its
    // read timeout.
    for (std::thread& connection : connections_) connection.join();
    close(listener_);
    if (tls_ != nullptr) SSL_CTX_free(tls_);
  }

  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  std::string BaseUrl() const {
    return std::string(tls_ != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
  }

  std::vector<Request> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Reads and writes over the plain socket or its TLS session.
  struct Connection {
    int fd;
    SSL* ssl;
    int Read(char* buffer, int size) const {
      return ssl ? SSL_read(ssl, buffer, size) : static_cast<int>(recv(fd, buffer, static_cast<std::size_t>(size), 0));
    }
    void Write(const std::string& data) const {
      if (ssl) {
        SSL_write(ssl, data.data(), static_cast<int>(data.size()));
      } else {
        send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      }
    }
  };

  bool Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  void Serve() {
    while (!Stopping()) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 50) <= 0) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd >= 0) connections_.emplace_back([this, fd] { Converse(fd); });
    }
  }

  // One connection, from the handshake to its close.
  void Converse(int fd) {
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = nullptr;
    if (tls_ != nullptr) {
      ssl = SSL_new(tls_);
      SSL_set_fd(ssl, fd);
      if (SSL_accept(ssl) != 1) {  // a client that refuses our certificate ends here
        SSL_free(ssl);
        close(fd);
        return;
      }
    }
    Handle(Connection{fd, ssl});
    if (ssl != nullptr) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    close(fd);
  }

  void Handle(const Connection& connection) {
    std::string data;
    char buffer[8192];
    std::size_t header_end = std::string::npos;
    while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
      const int n = connection.Read(buffer, sizeof buffer);
      if (n <= 0) return;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    Request request;
    const std::string head = data.substr(0, header_end);
    const std::size_t first_space = head.find(' ');
    request.Method = head.substr(0, first_space);
    request.Target = head.substr(first_space + 1, head.find(' ', first_space + 1) - first_space - 1);
    request.Headers = head.substr(head.find("\r\n") + 2);
    request.Body = data.substr(header_end + 4);
    while (request.Body.size() < ContentLength(request.Headers)) {
      const int n = connection.Read(buffer, sizeof buffer);
      if (n <= 0) break;
      request.Body.append(buffer, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    const Reply reply = handler_(request);
    if (reply.Hang) {
      std::unique_lock lock(mutex_);
      stopped_.wait(lock, [this] { return stopping_; });
      return;
    }
    connection.Write("HTTP/1.1 " + std::to_string(reply.Status) + " Fake\r\nContent-Type: " + reply.ContentType +
                     "\r\nContent-Length: " + std::to_string(reply.Body.size()) + "\r\nConnection: close\r\n\r\n" +
                     reply.Body);
  }

  static std::size_t ContentLength(std::string headers) {
    std::transform(headers.begin(), headers.end(), headers.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t at = headers.find("content-length:");
    return at == std::string::npos ? 0 : std::stoul(headers.substr(at + 15));
  }

  Handler handler_;
  SSL_CTX* tls_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::vector<std::thread> connections_;  // only the serving thread adds, and only after it ends are they joined
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::vector<Request> requests_;
};

}  // namespace sorlen::testing
