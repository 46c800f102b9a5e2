/*
 * Opens a log for appending, owns its descriptor and carries on after partial writes;
 * LogFile::Write passes its data to WriteAll, which also takes descriptors no LogFile owns.
 */
#include "logging/log_file.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

#include "base/private_folder.h"

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace sorlen::logging {

namespace {

int OpenForAppend(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wopen(path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, base::kPrivateFileMode);
#endif
}

}  // namespace

base::Result<std::shared_ptr<LogFile>> LogFile::OpenAppend(const std::filesystem::path& path) {
  const int fd = OpenForAppend(path);
  if (fd < 0) {
    // Saved first, because building the message may change errno.
    const int code = errno;
    return base::Fail("open " + path.string() + ": " + std::generic_category().message(code));
  }
  return std::make_shared<LogFile>(fd);
}

LogFile::LogFile(int fd) : fd_(fd) {}

LogFile::~LogFile() {
#ifdef _WIN32
  _close(fd_);
#else
  ::close(fd_);
#endif
}

bool LogFile::Write(std::string_view data) const { return WriteAll(fd_, data); }

// Empty data succeeds without a system call; after a failure, bytes already taken stay written.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
#ifdef _WIN32
    const int written = _write(fd, data.data(), static_cast<unsigned>(data.size()));
#else
    const ssize_t written = ::write(fd, data.data(), data.size());
    // A signal came before any byte was taken, so the same data is offered again.
    if (written < 0 && errno == EINTR) continue;
#endif
    // Zero counts as failure too: retrying without progress could loop for ever.
    if (written <= 0) return false;
    // If 60 of 100 bytes were taken, the next round offers the last 40.
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace sorlen::logging
