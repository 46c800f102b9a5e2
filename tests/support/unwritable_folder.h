#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace sorlen::testing {

// Makes a folder refuse new files while it lives, also to root: the folder is marked immutable
// (root), or left without write permission (anyone else). Holds() says whether the system
// allowed it.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
    if (::geteuid() != 0) {
      held_ = ::chmod(dir_.c_str(), S_IRUSR | S_IXUSR) == 0;
      return;
    }
    held_ = SetImmutable(true);
  }
  ~UnwritableFolder() {
    if (!held_) return;
    if (::geteuid() != 0) {
      ::chmod(dir_.c_str(), S_IRWXU);
    } else {
      SetImmutable(false);
    }
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  bool Holds() const { return held_; }

 private:
  bool SetImmutable(bool on) const {
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  std::filesystem::path dir_;
  bool held_ = false;
};

}  // namespace sorlen::testing
