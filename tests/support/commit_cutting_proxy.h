#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace sorlen::testing {

// A loopback TCP proxy in front of a PostgreSQL server that cuts the first connection on which
// the client sends COMMIT, as a network or server failure would at that moment:
//   Cut::BeforeCommit   the COMMIT never reaches the server;
//   Cut::AfterCommit    the server receives it and commits, the client never hears back;
//   Cut::AnswerWithheld as AfterCommit, but the connection stays open until the client gives
//                       up on it (a network that stops carrying the answer).
// After the cut, new connections pass (AfterCut::Pass), are closed at once (Refuse: nobody can
// ask the server what happened), or are taken and never answered (Freeze, as a server that
// stopped would). Other traffic passes unchanged.
class CommitCuttingProxy {
 public:
  enum class Cut { BeforeCommit, AfterCommit, AnswerWithheld };
  enum class AfterCut { Pass, Refuse, Freeze };

  CommitCuttingProxy(int server_port, Cut cut, AfterCut after_cut = AfterCut::Pass)
      : server_port_(server_port), cut_(cut), after_cut_(after_cut) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0) {
      throw std::runtime_error("proxy: cannot listen");
    }
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }

  ~CommitCuttingProxy() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    std::lock_guard lock(mutex_);
    for (const int silent : silent_) ::close(silent);
    for (auto& pipe : pipes_) pipe.join();
  }

  int Port() const { return port_; }
  bool HasCut() const { return cut_done_; }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  static bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<std::size_t>(sent);
    }
    return true;
  }

  void Accept() {
    while (!stopping_) {
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      std::lock_guard lock(mutex_);
      if (after_cut_ != AfterCut::Pass && cut_done_) {
        if (after_cut_ == AfterCut::Refuse) {
          ::close(client);
        } else {
          silent_.push_back(client);
        }
        continue;
      }
      pipes_.emplace_back([this, client] { Pipe(client); });
    }
  }

  // Forwards both ways; the client's bytes are read as protocol messages (a first untyped
  // start-up or encryption request, then a type byte and a length) to find the COMMIT.
  void Pipe(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(server_port_);
    if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(server);
      ::close(client);
      return;
    }
    std::string pending;  // client bytes not yet forwarded: an incomplete message
    bool typed = false;   // past the untyped start-up message
    bool cut = false;
    bool withholding = false;  // the server's answers go nowhere
    char buffer[16384];
    while (!stopping_ && !cut) {
      pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(fds, 2, 100) <= 0) continue;
      if (fds[1].revents != 0) {
        const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
        if (got <= 0 || (!withholding && !SendAll(client, buffer, static_cast<std::size_t>(got)))) break;
      }
      if (fds[0].revents == 0) continue;
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(got));
      for (;;) {
        const std::size_t header = typed ? 5 : 4;
        if (pending.size() < header) break;
        std::uint32_t length = 0;
        std::memcpy(&length, pending.data() + (typed ? 1 : 0), 4);
        const std::size_t size = (typed ? 1 : 0) + ntohl(length);
        if (pending.size() < size) break;
        const std::string message = pending.substr(0, size);
        pending.erase(0, size);
        // An SSL or GSS request (8 bytes) is answered with one byte and followed by the start-up.
        if (!typed && size != 8) typed = true;
        const bool commit = typed && message[0] == 'Q' && message.compare(5, 6, "COMMIT") == 0 && !cut_done_.exchange(true);
        if (commit && cut_ == Cut::BeforeCommit) {
          cut = true;
          break;
        }
        if (!SendAll(server, message.data(), message.size())) break;
        if (commit && cut_ == Cut::AnswerWithheld) {
          withholding = true;
        } else if (commit) {
          cut = true;
          break;
        }
      }
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    // The server reads all it was sent before it sees the end; its answer goes nowhere.
    ::shutdown(server, SHUT_WR);
    while (::recv(server, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(server);
  }

  int server_port_;
  Cut cut_;
  AfterCut after_cut_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> cut_done_{false};
  std::mutex mutex_;
  std::vector<std::thread> pipes_;
  std::vector<int> silent_;  // connections taken and never answered
  std::thread acceptor_;
};

}  // namespace sorlen::testing
