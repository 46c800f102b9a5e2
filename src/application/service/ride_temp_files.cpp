/*
 * Creates the temporary PDF files of RIDE documents and clears out old ones. The file name links
 * the two halves: CreateRideTempFile composes it from the prefix, access key and suffix, and
 * RemoveOldRideFiles deletes only what IsRideTempFileName recognises. A change to the name's form
 * must therefore be made on both sides, or old files would stay behind.
 */
#include "application/service/ride_temp_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

#include "application/service/private_temp_file.h"

namespace sorlen::application::service {

namespace {

constexpr std::string_view kPrefix = "ride-";
constexpr std::string_view kSuffix = ".pdf";
// Must equal the length of the random part that CreatePrivateTempFile puts between the two pieces
// of the name.
constexpr std::size_t kRandomLength = 6;
constexpr auto kMaxAge = std::chrono::hours(24);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool AllDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit); }

base::Timestamp ModificationTime(const struct stat& info) {
  using namespace std::chrono;
  const auto since_epoch = seconds(info.st_mtim.tv_sec) + duration_cast<microseconds>(nanoseconds(info.st_mtim.tv_nsec));
  return base::Timestamp(duration_cast<microseconds>(since_epoch));
}

// Ours: a plain file of this user that only this user may read or write.
bool IsOwnPrivateFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

base::Result<std::filesystem::path> CreateRideTempFile(const std::filesystem::path& dir, std::string_view access_key) {
  // An empty key is refused too. Digits alone leave no room for "/" or "..", so the name cannot
  // lead out of `dir`.
  if (!AllDigits(access_key)) {
    return base::Fail("access key \"" + std::string(access_key) + "\" cannot name a RIDE file",
                      base::ErrorKind::InvalidInput);
  }
  return CreatePrivateTempFile(dir, std::string(kPrefix) + std::string(access_key) + "-", kSuffix);
}

bool IsRideTempFileName(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  // The shortest valid rest is one digit, the dash and the random part, 8 characters. Without this
  // check the subtractions below could wrap around.
  if (name.size() < kRandomLength + 2) return false;
  const std::string_view random = name.substr(name.size() - kRandomLength);
  // For "ride-123-aB3xY9.pdf" the rest is "123-aB3xY9": the last six characters are the random
  // part, the first 10 - 6 - 1 = 3 are the key, and position 3 must hold the dash.
  const std::string_view key = name.substr(0, name.size() - kRandomLength - 1);
  return name[key.size()] == '-' && AllDigits(key) && std::all_of(random.begin(), random.end(), IsAlnum);
}

void RemoveOldRideFiles(const std::filesystem::path& dir, base::Timestamp now) {
  std::error_code error;
  std::filesystem::directory_iterator entries(dir, error);
  if (error) return;
  for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) return;
    const std::filesystem::path& path = entries->path();
    if (!IsRideTempFileName(path.filename().string())) continue;
    struct stat info {};
    // lstat describes a link itself rather than its target, so a link fails the regular-file test.
    if (::lstat(path.c_str(), &info) != 0 || !IsOwnPrivateFile(info)) continue;
    // A file exactly 24 hours old stays; only an older one goes.
    if (ModificationTime(info) < now - kMaxAge) ::unlink(path.c_str());
  }
}

}  // namespace sorlen::application::service
