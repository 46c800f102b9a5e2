#include "infrastructure/database/open_connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <pqxx/except>

#include "infrastructure/database/database_error.h"

namespace sorlen::infrastructure::database {

namespace {

using Clock = std::chrono::steady_clock;

// A descriptor that becomes readable when the context is canceled, so that poll() wakes.
class CancelSignal {
 public:
  explicit CancelSignal(const base::Context& ctx) : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ >= 0) registration_ = ctx.OnCancel([fd = fd_] { ::eventfd_write(fd, 1); });
  }
  ~CancelSignal() {
    // First the registration, which waits for a callback still writing to the descriptor.
    registration_ = base::CancelRegistration();
    if (fd_ >= 0) ::close(fd_);
  }
  CancelSignal(const CancelSignal&) = delete;
  CancelSignal& operator=(const CancelSignal&) = delete;

  int Fd() const { return fd_; }

 private:
  int fd_;
  base::CancelRegistration registration_;
};

base::Error ConnectError(PGconn* handle) { return ToError(pqxx::broken_connection(PQerrorMessage(handle))); }

base::Error SystemError(const char* what) {
  const int code = errno;
  return base::Error(std::string(what) + ": " + std::strerror(code));
}

// Waits until the socket is ready as libpq asked; fails once the context or the limit ends.
base::Status AwaitSocket(const base::Context& ctx, int socket, bool reading, const CancelSignal& canceled,
                         Clock::time_point limit) {
  const auto end = std::min(ctx.Deadline().value_or(limit), limit);
  while (true) {
    if (auto live = ctx.Check(); !live) return live;
    const auto now = Clock::now();
    if (now >= end) return base::Fail("timeout expired while connecting");
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
    pollfd fds[] = {{socket, static_cast<short>(reading ? POLLIN : POLLOUT), 0}, {canceled.Fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(std::min<decltype(wait)>(wait, 60'000)));
    if (ready < 0 && errno != EINTR) return std::unexpected(SystemError("poll"));
    // Errors and hang-ups count as ready: PQconnectPoll reads them and reports.
    if (ready > 0 && fds[0].revents != 0) return {};
  }
}

}  // namespace

base::Result<ConnectionHandle> OpenConnection(const base::Context& ctx, const std::string& conninfo,
                                              Clock::time_point limit) {
  if (auto live = ctx.Check(); !live) return std::unexpected(live.error());
  const CancelSignal canceled(ctx);
  if (canceled.Fd() < 0) return std::unexpected(SystemError("eventfd"));
  ConnectionHandle handle(PQconnectStart(conninfo.c_str()));
  if (handle == nullptr) return base::Fail("out of memory");
  if (PQstatus(handle.get()) == CONNECTION_BAD) return std::unexpected(ConnectError(handle.get()));
  // libpq's protocol: wait as the last call asked, starting as if it asked to write. The socket
  // may change between calls (another address, a retry without encryption).
  auto polling = PGRES_POLLING_WRITING;
  while (polling != PGRES_POLLING_OK) {
    if (polling == PGRES_POLLING_FAILED) return std::unexpected(ConnectError(handle.get()));
    const int socket = PQsocket(handle.get());
    if (socket < 0) return std::unexpected(ConnectError(handle.get()));
    if (auto ready = AwaitSocket(ctx, socket, polling == PGRES_POLLING_READING, canceled, limit); !ready) {
      return std::unexpected(ready.error());
    }
    polling = PQconnectPoll(handle.get());
  }
  return handle;
}

}  // namespace sorlen::infrastructure::database
