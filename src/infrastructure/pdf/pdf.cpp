#include "infrastructure/pdf/pdf.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sorlen::infrastructure::pdf {

namespace {

base::Status SystemFailure(const std::string& what, const std::filesystem::path& path, int error) {
  return base::Fail(what + " " + path.string() + ": " + std::generic_category().message(error));
}

}  // namespace

base::Status Pdf::Save(const std::filesystem::path& path) const {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return SystemFailure("cannot open", path, errno);
  std::size_t written = 0;
  while (written < bytes_.size()) {
    const ssize_t n = ::write(fd, bytes_.data() + written, bytes_.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      return SystemFailure("cannot write", path, error);
    }
    written += static_cast<std::size_t>(n);
  }
  // Delayed write errors (a full disk, a network file system) surface only here.
  if (::close(fd) != 0) return SystemFailure("cannot close", path, errno);
  return {};
}

}  // namespace sorlen::infrastructure::pdf
