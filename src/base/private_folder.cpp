/*
 * Creates a folder path and, outside Windows, gives new folders owner-only rights from the start.
 * A second pass then narrows the rights of the target folder and its direct entries. That pass is
 * best effort: its failures are not reported, while failures to create a folder are.
 */
#include "base/private_folder.h"

#include <cerrno>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace sorlen::base {

namespace fs = std::filesystem;

namespace {

Error FolderError(const fs::path& folder, int code) {
  return Error("mkdir " + folder.string() + ": " + std::generic_category().message(code));
}

#ifndef _WIN32
// Takes the group's and others' rights away; links are left alone (they may lead elsewhere).
void Tighten(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return;
  // Keeps just the owner's bits: 0755 becomes 0700 and 0644 becomes 0600.
  if ((info.st_mode & 077) != 0) ::chmod(path.c_str(), info.st_mode & 0700);
}
#endif

}  // namespace

Status MakePrivateFolder(const fs::path& folder) {
  std::error_code ec;
#ifdef _WIN32
  fs::create_directories(folder, ec);
  if (ec) return Fail(Error("mkdir " + folder.string() + ": " + ec.message()));
#else
  fs::path partial;
  // Making one component at a time gives each missing parent mode 0700 too. Parents that already
  // exist keep their mode.
  for (const auto& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0) continue;
    // errno is saved at once, before later calls can overwrite it.
    const int code = errno;
    if (code != EEXIST) return Fail(FolderError(partial, code));
    // EEXIST is also reported for a plain file, which cannot serve as a folder.
    if (!fs::is_directory(partial, ec)) return Fail(FolderError(partial, ENOTDIR));
  }
  Tighten(folder);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) Tighten(it->path());
#endif
  return {};
}

}  // namespace sorlen::base
