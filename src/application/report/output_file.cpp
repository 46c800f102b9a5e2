#include "application/report/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "base/system_reason.h"

namespace sorlen::application::report {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreate = "no se pudo crear el archivo";
constexpr const char* kWrite = "no se pudo escribir el archivo";
constexpr const char* kFinish = "no se pudo terminar de escribir el archivo";
constexpr const char* kPlace = "no se pudo guardar el archivo";

base::Error SystemError(const char* what, const fs::path& path, int error) {
  return base::SystemError(error, std::string(what) + " " + path.string(), path.string());
}

// Where the report goes: the file a link names, so that the link stays a link.
fs::path FinalPath(const fs::path& target) {
  std::error_code ec;
  if (!fs::is_symlink(target, ec)) return target;
  fs::path resolved = fs::weakly_canonical(target, ec);
  return ec ? target : resolved;
}

std::string RandomPart() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string part(8, ' ');
  for (char& c : part) c = kLetters[pick(random)];
  return part;
}

// A new hidden file in the folder of `final_path`, created exclusively and with the
// permissions a new report gets (0666 less the umask). Returns the descriptor, or -1 with errno set.
int CreateBeside(const fs::path& final_path, fs::path& created) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = final_path.parent_path() / (".sorlen-" + RandomPart() + ".part");
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

base::Result<OutputFile> OutputFile::Create(const fs::path& path) {
  fs::path final_path = FinalPath(path);
  struct stat existing {};
  const bool exists = ::stat(final_path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return std::unexpected(SystemError(kCreate, path, EISDIR));
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a pipe takes the bytes as they come; there is no file to leave behind.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return std::unexpected(SystemError(kCreate, path, errno));
    return OutputFile(fd, path, std::move(final_path), {});
  }
  fs::path written;
  const int fd = CreateBeside(final_path, written);
  if (fd < 0) return std::unexpected(SystemError(kCreate, path, errno));
  // A replaced report keeps the permissions its file had.
  if (exists) (void)::fchmod(fd, existing.st_mode & 07777);
  return OutputFile(fd, path, std::move(final_path), std::move(written));
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      target_(std::move(other.target_)),
      final_(std::move(other.final_)),
      written_(std::exchange(other.written_, {})),
      failure_(std::move(other.failure_)) {}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!written_.empty()) ::unlink(std::exchange(written_, {}).c_str());
}

base::Status OutputFile::Fail(const char* what, int error) {
  failure_ = SystemError(what, target_, error);
  Discard();
  return std::unexpected(*failure_);
}

base::Status OutputFile::Write(std::string_view bytes) {
  if (failure_) return std::unexpected(*failure_);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(kWrite, n < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

base::Status OutputFile::Commit() {
  if (failure_) return std::unexpected(*failure_);
  if (fd_ < 0) return {};
  const bool in_place = written_.empty();
  // Delayed write errors (a full disk, a network file system) surface only here.
  if (!in_place && ::fsync(fd_) != 0) return Fail(kFinish, errno);
  const int closed = ::close(std::exchange(fd_, -1));
  if (closed != 0 && errno != EINTR) return Fail(kFinish, errno);
  if (in_place) return {};
  if (::rename(written_.c_str(), final_.c_str()) != 0) return Fail(kPlace, errno);
  written_.clear();
  return {};
}

base::Status WriteWholeFile(const fs::path& path, std::string_view bytes) {
  auto file = OutputFile::Create(path);
  if (!file) return std::unexpected(file.error());
  if (auto written = file->Write(bytes); !written) return written;
  return file->Commit();
}

}  // namespace sorlen::application::report
