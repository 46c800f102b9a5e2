/*
 * Writes the finished bytes to a file with plain POSIX calls, replacing any earlier content.
 * Failed calls become errors that carry the path and the system's error number.
 */
#include "infrastructure/pdf/pdf.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/system_reason.h"

namespace sorlen::infrastructure::pdf {

namespace {

base::Status SystemFailure(const std::string& what, const std::filesystem::path& path, int error) {
  return base::Fail(base::SystemError(error, what + " " + path.string(), path.string()));
}

}  // namespace

base::Status Pdf::Save(const std::filesystem::path& path) const {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return SystemFailure("no se pudo crear el archivo", path, errno);
  std::size_t written = 0;
  while (written < bytes_.size()) {
    const ssize_t n = ::write(fd, bytes_.data() + written, bytes_.size() - written);
    // A signal came before any byte was written, so the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved before close can overwrite errno. A write of 0 sets no errno, so EIO stands for it,
      // and stopping there avoids an endless loop.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      return SystemFailure("no se pudo escribir el archivo", path, error);
    }
    // A write may take less than offered: if 4096 of 10000 bytes go out, the next round offers the
    // remaining 5904.
    written += static_cast<std::size_t>(n);
  }
  // Delayed write errors (a full disk, a network file system) surface only here.
  if (::close(fd) != 0) return SystemFailure("no se pudo terminar de escribir el archivo", path, errno);
  return {};
}

}  // namespace sorlen::infrastructure::pdf
