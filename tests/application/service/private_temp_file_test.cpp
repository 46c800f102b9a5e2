/*
 * Checks on a real folder that CreatePrivateTempFile and WritePrivateTempFile make new files with
 * mode 0600 and refuse name parts holding a slash, and that FileRemover deletes its file at the
 * end of its scope unless told to keep it. Tests work in a TempDir, so counting its entries shows
 * whether a refused or failed call left anything behind. The failed write runs in a child process,
 * because it lowers a limit for the whole process.
 */
#include "application/service/private_temp_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/test_env.h"

namespace sorlen::application::service {
namespace {

namespace fs = std::filesystem;
using sorlen::testing::ReadFile;
using sorlen::testing::TempDir;

// Masking with 07777 drops the file-type bits, leaving just the permission and special bits. If
// stat fails, the test is marked failed and the zeroed struct gives 0.
unsigned Mode(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Counts direct entries only, folders included, without descending. Throws if the folder cannot be
// opened.
std::size_t CountFiles(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Restores the process's file-creation mask.
class ScopedUmask {
 public:
  // umask hands back the old mask only while setting a new one, so one call does both.
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST(PrivateTempFileTest, FilesAreNewPrivateAndNamedByThePattern) {
  TempDir dir;
  const ScopedUmask open_mask(0);  // a careless umask must not widen them
  // One set serves both functions, so 20 rounds of two files must give 40 different paths.
  std::set<fs::path> seen;
  for (int i = 0; i < 20; ++i) {
    auto empty = CreatePrivateTempFile(dir.Path(), "ride-123-", ".pdf");
    ASSERT_TRUE(empty) << empty.error().Message();
    auto full = WritePrivateTempFile(dir.Path(), "factura-", ".xml", "<factura/>");
    ASSERT_TRUE(full) << full.error().Message();

    EXPECT_EQ(empty->parent_path(), dir.Path());
    const std::string name = empty->filename().string();
    // 9 characters of prefix, 6 generated ones and 4 of suffix make 19.
    EXPECT_TRUE(name.starts_with("ride-123-") && name.ends_with(".pdf") && name.size() == 19) << name;
    EXPECT_EQ(fs::file_size(*empty), 0u);
    EXPECT_EQ(Mode(*empty), 0600u) << name;

    const std::string xml_name = full->filename().string();
    EXPECT_TRUE(xml_name.starts_with("factura-") && xml_name.ends_with(".xml")) << xml_name;
    EXPECT_EQ(ReadFile(*full), "<factura/>");
    EXPECT_EQ(Mode(*full), 0600u) << xml_name;

    EXPECT_TRUE(seen.insert(*empty).second && seen.insert(*full).second) << "a name came twice";
  }
}

TEST(PrivateTempFileTest, NamePartsThatLeaveTheFolderAreRefused) {
  TempDir dir;
  // With "sub" in place, "../ride-" would point into a folder that exists, so its refusal cannot
  // be put down to a missing one.
  fs::create_directory(dir.Path() / "sub");
  for (const char* prefix : {"../ride-", "sub/ride-", "/tmp/ride-"}) {
    auto created = CreatePrivateTempFile(dir.Path() / "sub", prefix, ".pdf");
    ASSERT_FALSE(created) << prefix;
    EXPECT_TRUE(created.error().Is(base::ErrorKind::InvalidInput)) << prefix;
  }
  EXPECT_FALSE(WritePrivateTempFile(dir.Path(), "x-", "/.xml", "data"));
  EXPECT_EQ(CountFiles(dir.Path()), 1u);  // only "sub"
  EXPECT_EQ(CountFiles(dir.Path() / "sub"), 0u);
}

TEST(PrivateTempFileTest, AMissingFolderIsAnError) {
  TempDir dir;
  auto created = CreatePrivateTempFile(dir.Path() / "missing", "ride-1-", ".pdf");
  ASSERT_FALSE(created);
  // Only the part up to the colon is compared; the text after it may vary.
  EXPECT_TRUE(created.error().Message().starts_with("create temporary file in " + (dir.Path() / "missing").string() +
                                                    ": "))
      << created.error().Message();
}

// A write the system refuses (here: beyond the file-size limit, as a full disk would) fails
// the call and leaves no half-written file behind. Returns the child's exit status.
int WriteBeyondTheFileSizeLimit(const fs::path& dir) {
  ::signal(SIGXFSZ, SIG_IGN);
  // 16 bytes is far below the 4096 written next, so at most the start of the data gets in. With
  // SIGXFSZ ignored, writing past the limit returns an error instead of killing the process.
  const struct rlimit limit = {16, 16};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  auto written = WritePrivateTempFile(dir, "factura-", ".xml", std::string(4096, 'x'));
  const bool reported = !written && written.error().Message().starts_with("write ");
  // Must be counted before remove_all, which would take any leftover file with it.
  const bool nothing_left = CountFiles(dir) == 0;
  fs::remove_all(dir);  // exit skips the folder's destructor
  return reported && nothing_left ? 0 : 1;
}

// Run in a child: the limit is process-wide.
TEST(PrivateTempFileTest, AFailedWriteFailsAndRemovesTheFile) {
  // This style starts the test binary afresh for the child, which runs this test from the top and
  // so makes a TempDir of its own, the one the helper has to remove.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  EXPECT_EXIT(std::exit(WriteBeyondTheFileSizeLimit(dir.Path())), ::testing::ExitedWithCode(0), "");
}

TEST(PrivateTempFileTest, FileRemoverDeletesUnlessKept) {
  TempDir dir;
  auto dropped = CreatePrivateTempFile(dir.Path(), "a-", ".tmp");
  auto kept = CreatePrivateTempFile(dir.Path(), "b-", ".tmp");
  ASSERT_TRUE(dropped && kept);
  {
    // Both removers are destroyed at the closing brace, before the existence checks.
    FileRemover remove_dropped(*dropped);
    FileRemover remove_kept(*kept);
    remove_kept.Keep();
  }
  EXPECT_FALSE(fs::exists(*dropped));
  EXPECT_TRUE(fs::exists(*kept));
}

}  // namespace
}  // namespace sorlen::application::service
