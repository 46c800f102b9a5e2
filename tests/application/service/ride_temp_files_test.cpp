/*
 * Checks the naming, creation and clean-up of temporary RIDE files in a real temporary folder. A
 * created file's name must be one that the name check recognises, since the clean-up has to find
 * by name what creation left behind. The clean-up test builds a folder of entries with set ages,
 * runs one removal with the same reference time, and then looks at which entries are still there.
 * Apart from the two plain RIDE files, each entry is there to show something the clean-up must
 * leave alone.
 */
#include "application/service/ride_temp_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "application/service/private_temp_file.h"
#include "support/test_env.h"

namespace sorlen::application::service {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sorlen::testing::TempDir;
using sorlen::testing::WriteFile;

constexpr const char* kKey = "1206202501179001122300110010020000001231234567811";
constexpr uid_t kNobody = 65534;

TEST(RideTempFilesTest, RideFilesAreNamedByTheKeyAndPrivate) {
  TempDir dir;
  auto path = CreateRideTempFile(dir.Path(), kKey);
  ASSERT_TRUE(path) << path.error().Message();
  const std::string name = path->filename().string();
  EXPECT_TRUE(name.starts_with(std::string("ride-") + kKey + "-")) << name;
  EXPECT_TRUE(IsRideTempFileName(name)) << name;
  struct stat info {};
  ASSERT_EQ(::stat(path->c_str(), &info), 0);
  // The mask keeps the set-id and sticky bits as well as the permissions, so the mode must be
  // exactly owner read and write.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(RideTempFilesTest, AKeyThatIsNotDigitsNamesNoFile) {
  TempDir dir;
  for (const char* key : {"", "../../etc/passwd", "12/34", "12 34"}) {
    auto path = CreateRideTempFile(dir.Path(), key);
    ASSERT_FALSE(path) << key;
    EXPECT_TRUE(path.error().Is(base::ErrorKind::InvalidInput)) << key;
  }
  // A refused key must leave nothing behind, not even an empty file.
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(RideTempFilesTest, OnlyTheNamesRideFilesGetAreRecognised) {
  struct Case {
    const char* name;
    bool ride;
  };
  const Case kCases[] = {
      {"ride-1206202501-a1B2c3.pdf", true},
      {"ride-1-zzzzzz.pdf", true},
      {"ride-1206202501-a1B2c3.PDF", false},
      {"RIDE-1206202501-a1B2c3.pdf", false},
      {"ride-1206202501-a1B2c.pdf", false},    // random part too short
      {"ride-12062x2501-a1B2c3.pdf", false},   // key not digits
      {"ride--a1B2c3.pdf", false},             // no key
      {"ride-1206202501-a1B_c3.pdf", false},
      {"ride-1206202501a1B2c3.pdf", false},    // no dash before the random part
      {"ride-informe.pdf", false},
      {"factura-a1B2c3.xml", false},
      {"ride-1206202501-a1B2c3.pdf.bak", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsRideTempFileName(c.name), c.ride) << c.name;
}

// Sets the modification time `age` before `now`.
void Age(const fs::path& path, std::chrono::system_clock::time_point now, std::chrono::hours age) {
  const auto when = now - age;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
  // The first entry is the access time, the second the modification time; both are cut to whole
  // seconds.
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  // Without AT_SYMLINK_NOFOLLOW, ageing a link would change the file it points to and leave the
  // link itself new.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

fs::path NewRideFile(const fs::path& dir) {
  auto path = CreateRideTempFile(dir, kKey);
  EXPECT_TRUE(path) << path.error().Message();
  // On failure the expectation above is recorded and the caller gets an empty path.
  return path.value_or(fs::path());
}

TEST(RideTempFilesTest, CleanUpRemovesOnlyOwnPrivateRideFilesOlderThanADay) {
  TempDir dir;
  const auto now = std::chrono::system_clock::now();
  struct Case {
    const char* what;
    fs::path path;
    bool removed;
  };
  std::vector<Case> cases;

  cases.push_back({"own RIDE file of 25 hours", NewRideFile(dir.Path()), true});
  // One hour past the one-day limit; the next file, at 23 hours, is one hour short of it.
  Age(cases.back().path, now, 25h);
  cases.push_back({"own RIDE file of 23 hours", NewRideFile(dir.Path()), false});
  Age(cases.back().path, now, 23h);

  const fs::path upper = dir.Path() / "ride-1206202501-a1B2c3.PDF";
  WriteFile(upper, "old");
  // The mode is made 0600 and the age 25 hours, so the extension is the one thing that can keep
  // this file.
  fs::permissions(upper, fs::perms::owner_read | fs::perms::owner_write);
  cases.push_back({"upper-case extension", upper, false});
  Age(upper, now, 25h);

  const fs::path folder = dir.Path() / "ride-1206202501-a1B2c3.pdf";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_all);
  cases.push_back({"folder with a RIDE file name", folder, false});
  Age(folder, now, 25h);

  const fs::path other_name = dir.Path() / "ride-informe.pdf";
  WriteFile(other_name, "a user's own PDF");
  fs::permissions(other_name, fs::perms::owner_read | fs::perms::owner_write);
  cases.push_back({"another program's name", other_name, false});
  Age(other_name, now, 25h);

  auto xml = WritePrivateTempFile(dir.Path(), "factura-", ".xml", "<x/>");
  ASSERT_TRUE(xml);
  cases.push_back({"XML file", *xml, false});
  Age(*xml, now, 25h);

  const fs::path shared = NewRideFile(dir.Path());
  // Adds 0044 to the 0600 the file was created with, giving 0644; name, owner and age still
  // qualify for removal.
  fs::permissions(shared, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
  cases.push_back({"RIDE name but readable by others", shared, false});
  Age(shared, now, 25h);

  const fs::path target = dir.Path() / "precious.pdf";
  WriteFile(target, "keep me");
  Age(target, now, 25h);
  // The six letters and digits after the last dash make this a valid RIDE name, so the link can't
  // be kept merely for its name.
  const fs::path link = dir.Path() / "ride-1206202501-LiNk00.pdf";
  fs::create_symlink(target, link);
  Age(link, now, 25h);
  cases.push_back({"link with a RIDE file name", link, false});
  cases.push_back({"file the link points to", target, false});

  // Giving a file to another user needs root, so the case is left out in an ordinary run.
  if (::geteuid() == 0) {
    const fs::path foreign = NewRideFile(dir.Path());
    ASSERT_EQ(::chown(foreign.c_str(), kNobody, kNobody), 0);
    cases.push_back({"another user's RIDE file", foreign, false});
    Age(foreign, now, 25h);
  }

  // Takes the same `now` the ages were counted from, so the time the test itself needs doesn't
  // shift them.
  RemoveOldRideFiles(dir.Path(), base::Timestamp(std::chrono::duration_cast<std::chrono::microseconds>(
                                     now.time_since_epoch())));

  for (const auto& c : cases) {
    // symlink_status looks at the link itself. A check that followed it would report on the
    // target, and a link whose target was deleted would look removed.
    EXPECT_EQ(!fs::exists(fs::symlink_status(c.path)), c.removed) << c.what << ": " << c.path;
  }
}

TEST(RideTempFilesTest, CleanUpOfAMissingFolderDoesNothing) {
  TempDir dir;
  // The call returns nothing to check, so the test looks at the parent: the missing folder must
  // not have been created.
  RemoveOldRideFiles(dir.Path() / "missing", base::Now());
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
}  // namespace sorlen::application::service
