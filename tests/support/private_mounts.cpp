/*
 * Lets a test running as root mount file systems that vanish with the thread that made them.
 */
#include "support/private_mounts.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace sorlen::testing {

bool RunWithPrivateMounts(const std::function<void()>& body) {
  if (::geteuid() != 0) return false;
  // unshare affects only the calling thread, so the caller keeps its own mount table.
  std::thread([&] {
    // The thread's own copy of the mount table, whose changes do not travel back.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      // The result is still true here; the recorded failure tells the test that `body` never ran.
      ADD_FAILURE() << "no private mount table: " << std::strerror(errno);
      return;
    }
    body();
  }).join();
  return true;
}

void MountSmallDisk(const std::filesystem::path& dir, std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes);
  EXPECT_EQ(::mount("sorlen-test", dir.c_str(), "tmpfs", 0, options.c_str()), 0) << std::strerror(errno);
}

void MakeReadOnly(const std::filesystem::path& dir) {
  // A remount needs `dir` to be a mount point already, such as one from MountSmallDisk.
  EXPECT_EQ(::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
}

}  // namespace sorlen::testing
