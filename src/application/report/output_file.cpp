#include "application/report/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/system_reason.h"

namespace sorlen::application::report {

namespace {

base::Error SystemError(const char* what, const std::filesystem::path& path, int error) {
  return base::SystemError(error, std::string(what) + " " + path.string(), path.string());
}

}  // namespace

base::Result<OutputFile> OutputFile::Create(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(SystemError("no se pudo crear el archivo", path, errno));
  return OutputFile(fd, path);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

base::Status OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::unexpected(SystemError("no se pudo escribir el archivo", path_, n < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

base::Status OutputFile::Close() {
  if (fd_ < 0) return {};
  const int fd = fd_;
  fd_ = -1;
  // Delayed write errors (a full disk, a network file system) surface only here.
  if (::close(fd) != 0) return std::unexpected(SystemError("no se pudo terminar de escribir el archivo", path_, errno));
  return {};
}

base::Status WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  auto file = OutputFile::Create(path);
  if (!file) return std::unexpected(file.error());
  if (auto written = file->Write(bytes); !written) return written;
  return file->Close();
}

}  // namespace sorlen::application::report
