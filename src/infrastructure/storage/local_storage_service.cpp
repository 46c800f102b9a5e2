#include "infrastructure/storage/local_storage_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/private_folder.h"
#include "base/quote.h"
#include "base/system_reason.h"
#include "config/user_dir.h"

namespace sorlen::infrastructure::storage {

namespace fs = std::filesystem;
using base::Error;
using base::Result;
using base::Status;

namespace {

// The system's refusal, kept for the log, under what it means to a person: the chosen file
// could not be read, or the attachment folder took no copy.
Error ReadError(const char* op, const fs::path& path, int err) {
  return base::SystemError(err, "no se pudo leer el archivo elegido", std::string(op) + " " + path.string());
}
Error WriteError(const char* op, const fs::path& path, int err) {
  return base::SystemError(err, "la carpeta de adjuntos no admite escritura", std::string(op) + " " + path.string());
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// A file descriptor that closes itself; Close() reports the outcome for files we wrote.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

bool SameFile(int a, int b) {
  struct stat sa {}, sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

Status CopyAll(int from, int to, const fs::path& source, const fs::path& destination) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(ReadError("read", source, errno));
    }
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = ::write(to, buffer + written, static_cast<size_t>(n - written));
      if (w < 0) {
        if (errno == EINTR) continue;
        return std::unexpected(WriteError("write", destination, errno));
      }
      written += w;
    }
  }
}

// Copies everything and closes the copy: a copy whose last blocks failed to reach the disk is no copy.
Status CopyAndClose(int from, Fd& to, const fs::path& source, const fs::path& destination) {
  if (auto copied = CopyAll(from, to.Get(), source, destination); !copied) {
    return base::Wrap(copied.error(), "failed to copy file");
  }
  if (to.Close() != 0) return base::Wrap(WriteError("close", destination, errno), "failed to copy file");
  return {};
}

// Staged copies start with a dot, so a listing of the folder does not show them.
constexpr char kStagedPattern[] = ".staged-XXXXXX";

}  // namespace

LocalStorageService::LocalStorageService(fs::path base_path) : base_path_(std::move(base_path)) {}

Result<fs::path> LocalStorageService::Resolve(const std::string& stored_name) const {
  if (!IsPlainFileName(stored_name)) {
    return base::Fail("invalid attachment name " + base::Quote(stored_name) + ": only a plain file name is accepted",
                      base::ErrorKind::InvalidInput);
  }
  // A link planted in the folder must not lead a write or a delete outside it.
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(base_path_, ec);
  const fs::path full = fs::weakly_canonical(base_path_ / stored_name, ec);
  if (ec || full.parent_path() != base) {
    return base::Fail("invalid attachment name " + base::Quote(stored_name) + ": it resolves outside the attachment folder",
                      base::ErrorKind::InvalidInput);
  }
  return base_path_ / stored_name;
}

Result<std::string> LocalStorageService::GetFullPath(const std::string& stored_name) {
  auto path = Resolve(stored_name);
  if (!path) return std::unexpected(path.error());
  return path->string();
}

Result<std::string> LocalStorageService::Save(const base::Context&, const std::string& source_path,
                                              const std::string& name) {
  auto destination = Resolve(name);
  if (!destination) return std::unexpected(destination.error());

  Fd source(::open(source_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.Get() < 0) return base::Wrap(ReadError("open", source_path, errno), "failed to open source file");

  Fd target(::open(destination->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, base::kPrivateFileMode));
  if (target.Get() < 0) return base::Wrap(WriteError("open", *destination, errno), "failed to create destination file");
  // Saving a stored copy onto itself would truncate it to nothing.
  if (SameFile(source.Get(), target.Get())) return name;
  if (::ftruncate(target.Get(), 0) != 0) {
    return base::Wrap(WriteError("truncate", *destination, errno), "failed to create destination file");
  }

  if (auto copied = CopyAndClose(source.Get(), target, source_path, *destination); !copied) {
    return std::unexpected(copied.error());
  }
  return name;
}

Result<std::string> LocalStorageService::Stage(const base::Context&, const std::string& source_path,
                                               const std::string& name) {
  // Refused now, before any copy, rather than at Commit after the caller's commit.
  if (auto destination = Resolve(name); !destination) return std::unexpected(destination.error());

  Fd source(::open(source_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.Get() < 0) return base::Wrap(ReadError("open", source_path, errno), "failed to open source file");

  // A fresh name created exclusively: two stagings never share a file.
  std::string staged = (base_path_ / kStagedPattern).string();
  Fd target(::mkostemp(staged.data(), O_CLOEXEC));
  if (target.Get() < 0) return base::Wrap(WriteError("create", staged, errno), "failed to create destination file");

  if (auto copied = CopyAndClose(source.Get(), target, source_path, staged); !copied) {
    ::unlink(staged.c_str());
    return std::unexpected(copied.error());
  }
  return fs::path(staged).filename().string();
}

Status LocalStorageService::Commit(const base::Context&, const std::string& staged_name, const std::string& name) {
  auto from = Resolve(staged_name);
  if (!from) return std::unexpected(from.error());
  auto to = Resolve(name);
  if (!to) return std::unexpected(to.error());
  // Said in a person's words: the caller has stored its transaction by now and shows this as
  // what is missing.
  if (::rename(from->c_str(), to->c_str()) != 0) {
    return base::Fail(base::SystemError(errno, "no se pudo mover el adjunto a su lugar", to->string()));
  }
  return {};
}

Status LocalStorageService::Delete(const base::Context&, const std::string& stored_name) {
  auto path = Resolve(stored_name);
  if (!path) return std::unexpected(path.error());
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    return base::Wrap(WriteError("remove", *path, errno), "failed to delete file");
  }
  return {};
}

Result<std::shared_ptr<LocalStorageService>> NewLocalStorageServiceIn(const fs::path& app_dir,
                                                                      const std::string& attachment_path) {
  // An absolute setting is joined under the folder too, not put in its place.
  const fs::path base = (app_dir / fs::path(attachment_path).relative_path()).lexically_normal();
  if (auto made = base::MakePrivateFolder(base); !made) return base::Wrap(made.error(), "failed to create storage directory");
  return std::make_shared<LocalStorageService>(base);
}

Result<std::shared_ptr<LocalStorageService>> NewLocalStorageService(const std::string& attachment_path) {
  auto app_dir = config::UserAppDir();
  if (!app_dir) {
    // The per-user folder itself failed: report it as the folder look-up, not as "Sorlen".
    return base::Wrap(app_dir.error(), "failed to get user config dir");
  }
  return NewLocalStorageServiceIn(*app_dir, attachment_path);
}

}  // namespace sorlen::infrastructure::storage
