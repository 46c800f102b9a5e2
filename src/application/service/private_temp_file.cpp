/*
 * Creates files with unpredictable names through mkostemps and cleans them up when something
 * fails. Both public functions start from Create, which hands over an open descriptor that they
 * must close on every path: one closes it at once, the other writes the content first. When a
 * write or a close fails, the file is unlinked before the error goes back, so a caller that gets
 * an error has nothing to delete. After success the file is the caller's, who can give its path to
 * a FileRemover.
 */
#include "application/service/private_temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace sorlen::application::service {

namespace {

constexpr std::string_view kRandomPart = "XXXXXX";

// The explicit length 2 keeps the NUL in the searched set; without it the literal would end there
// and only the slash would be looked for.
bool PlainNamePart(std::string_view part) { return part.find_first_of(std::string_view("/\0", 2)) == part.npos; }

base::Error SystemError(const std::string& what, int error) {
  return base::Error(what + ": " + std::strerror(error));
}

// Creates the file and returns its open descriptor beside its path.
base::Result<std::pair<int, std::filesystem::path>> Create(const std::filesystem::path& dir, std::string_view prefix,
                                                           std::string_view suffix) {
  const std::string what = "create temporary file in " + dir.string();
  if (!PlainNamePart(prefix) || !PlainNamePart(suffix)) {
    return base::Fail(what + ": the name parts must not hold \"/\"", base::ErrorKind::InvalidInput);
  }
  std::string name = (dir / std::string(prefix)).string();
  // mkostemps overwrites the six X's inside this buffer, so `name` holds the real path afterwards.
  // The suffix length tells it where they sit: "rideXXXXXX.pdf" goes in with 4.
  name.append(kRandomPart).append(suffix);
  // mkostemps opens with O_CREAT | O_EXCL and mode 0600 whatever the umask allows.
  const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) return base::Fail(SystemError(what, errno));
  return std::pair{fd, std::filesystem::path(name)};
}

}  // namespace

base::Result<std::filesystem::path> CreatePrivateTempFile(const std::filesystem::path& dir, std::string_view prefix,
                                                          std::string_view suffix) {
  auto created = Create(dir, prefix, suffix);
  if (!created) return base::Fail(std::move(created.error()));
  auto [fd, path] = std::move(*created);
  if (::close(fd) != 0) {
    // Saved before unlink, which may set errno itself.
    const int error = errno;
    ::unlink(path.c_str());
    return base::Fail(SystemError("close " + path.string(), error));
  }
  return path;
}

base::Result<std::filesystem::path> WritePrivateTempFile(const std::filesystem::path& dir, std::string_view prefix,
                                                         std::string_view suffix, std::string_view content) {
  auto created = Create(dir, prefix, suffix);
  if (!created) return base::Fail(std::move(created.error()));
  auto [fd, path] = std::move(*created);
  int error = 0;
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    // A signal arrived before any byte was written, so the same content is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that returns 0 sets no errno; EIO stands in for it so the loop ends with a real
      // error.
      error = written < 0 ? errno : EIO;
      break;
    }
    // write may take less than it was offered: if 4 of 10 bytes went out, the next pass offers the
    // other 6.
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  // A full disk may be reported only by close on some file systems.
  if (::close(fd) != 0 && error == 0) error = errno;
  // Holds the first failure: a close error counts only when the writes went through.
  if (error != 0) {
    ::unlink(path.c_str());
    return base::Fail(SystemError("write " + path.string(), error));
  }
  return path;
}

FileRemover::~FileRemover() {
  if (keep_) return;
  // The overload with an error code does not throw for a file system error, which matters because
  // an exception leaving a destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace sorlen::application::service
