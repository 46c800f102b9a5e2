/*
 * Tests InitInFolder and Init, which open the day's log file and give back an info and an error
 * logger. InitInFolder takes a folder and a clock, so modes, file names, appending and error texts
 * are checked at fixed dates. Init is tested for the folder it derives from the environment and
 * for failing without one. The loggers write to descriptors 1 and 2, which CapturedFd redirects
 * where the output matters or would clutter the run.
 */
#include "logging/loggers.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "logging/log_capture.h"

namespace sorlen::logging {
namespace {

namespace fs = std::filesystem;

// Fixes the umask so the created modes are known, restoring it afterwards.
class ScopedUmask {
 public:
  // umask returns the old mask while setting the new one, so a single call saves and changes it.
  // The mask belongs to the whole process, so it must be put back before other tests run.
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  // A copy would set the saved mask a second time, perhaps over a newer one.
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

// info starts zeroed, so a path that does not exist gives 0, which equals none of the expected
// modes.
mode_t Mode(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(InitInFolderTest, CreatesFolderAndDayFileAndWritesToBothStreams) {
  // Under 022 a folder requested with 0777 would come out as 0755, so a request that is too wide
  // still shows.
  ScopedUmask umask(022);
  testing::TempDir dir;
  const fs::path folder = dir.Path() / "Sorlen" / "logs";
  const auto clock = [] { return LocalTime(2026, 2, 10, 9, 5, 7); };

  // Both streams are captured before InitInFolder, and no assertion is made until they are
  // restored: gtest reports on standard output, and a report would end up in the captured text.
  CapturedFd out(1);
  CapturedFd err(2);
  auto loggers = InitInFolder(folder, clock);
  if (loggers) {
    loggers->info->Printf("started %s", "Sorlen");
    loggers->error->Printf("no issuer");
  }
  const std::string out_text = out.Restore();
  const std::string err_text = err.Restore();

  ASSERT_TRUE(loggers.has_value()) << loggers.error().Message();
  // The books are nobody else's business, whatever the umask lets through.
  EXPECT_EQ(Mode(dir.Path() / "Sorlen"), 0700);
  EXPECT_EQ(Mode(folder), 0700);
  EXPECT_EQ(Mode(folder / "2026-02-10"), 0600);
  EXPECT_EQ(out_text, "INFO\t 2026/02/10 09:05:07 started Sorlen\n");
  EXPECT_TRUE(err_text.starts_with("ERROR\t 2026/02/10 09:05:07 loggers_test.cpp:")) << err_text;
  EXPECT_TRUE(err_text.ends_with(": no issuer\n")) << err_text;
  // The info line was logged first, so the day file equals the two captured texts joined in that
  // order.
  EXPECT_EQ(testing::ReadFile(folder / "2026-02-10"), out_text + err_text);
}

TEST(InitInFolderTest, TightensALogFolderOfAnEarlierVersion) {
  testing::TempDir dir;
  const fs::path folder = dir.Path() / "logs";
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  { std::ofstream(folder / "2026-02-09") << "INFO\t old\n"; }
  ::chmod((folder / "2026-02-09").c_str(), 0644);
  CapturedFd out(1);
  auto loggers = InitInFolder(folder, [] { return LocalTime(2026, 2, 10, 9, 0, 0); });
  out.Restore();
  ASSERT_TRUE(loggers.has_value()) << loggers.error().Message();
  EXPECT_EQ(Mode(folder), 0700);
  // This is not the file opened for the day, so its 0600 shows that files already in the folder
  // are tightened too.
  EXPECT_EQ(Mode(folder / "2026-02-09"), 0600);
  EXPECT_EQ(Mode(folder / "2026-02-10"), 0600);
}

TEST(InitInFolderTest, SecondStartOnTheSameDayAppends) {
  testing::TempDir dir;
  const auto clock = [] { return LocalTime(2026, 2, 10, 9, 0, 0); };
  {
    // Ends with this block, so a failure reported by the comparison below reaches the real output.
    CapturedFd out(1);
    // Each round stands for one start of the program: its loggers are gone before the next begins.
    // Opening the file with truncation would lose the lines of the first.
    for (const char* run : {"first", "second"}) {
      auto loggers = InitInFolder(dir.Path(), clock);
      ASSERT_TRUE(loggers.has_value()) << loggers.error().Message();
      loggers->info->Printf("%s start", run);
      loggers->info->Printf("%s stop", run);
    }
  }
  EXPECT_EQ(testing::ReadFile(dir.Path() / "2026-02-10"),
            "INFO\t 2026/02/10 09:00:00 first start\n"
            "INFO\t 2026/02/10 09:00:00 first stop\n"
            "INFO\t 2026/02/10 09:00:00 second start\n"
            "INFO\t 2026/02/10 09:00:00 second stop\n");
}

TEST(InitInFolderTest, RunAcrossMidnightKeepsTheStartDaysFile) {
  testing::TempDir dir;
  std::atomic<bool> past_midnight = false;
  // Captures the flag by reference, so the test can move the time forward under loggers that
  // already exist.
  const auto clock = [&] {
    return past_midnight ? LocalTime(2026, 2, 11, 0, 0, 1) : LocalTime(2026, 2, 10, 23, 59, 59);
  };
  CapturedFd out(1);
  auto loggers = InitInFolder(dir.Path(), clock);
  ASSERT_TRUE(loggers.has_value()) << loggers.error().Message();
  loggers->info->Printf("before");
  past_midnight = true;
  loggers->info->Printf("after");
  out.Restore();

  // The file name is chosen once, at the start, while each line asks the clock anew. The second
  // line is therefore dated 2026/02/11 inside the file 2026-02-10.
  EXPECT_FALSE(fs::exists(dir.Path() / "2026-02-11"));
  EXPECT_EQ(testing::ReadFile(dir.Path() / "2026-02-10"),
            "INFO\t 2026/02/10 23:59:59 before\n"
            "INFO\t 2026/02/11 00:00:01 after\n");
}

TEST(InitInFolderTest, ReportsTheSystemsErrors) {
  testing::TempDir dir;
  testing::WriteFile(dir.Path() / "plain-file", "");
  // A folder takes the name of the day file, so opening that name for writing fails.
  fs::create_directories(dir.Path() / "logs" / "2026-02-10");
  const auto clock = [] { return LocalTime(2026, 2, 10, 12, 0, 0); };
  struct Case {
    fs::path folder;
    std::string want;
  };
  // The first message names plain-file, the part of the path that is no folder, and not the "logs"
  // asked for below it.
  const Case kCases[] = {
      {dir.Path() / "plain-file" / "logs", "mkdir " + (dir.Path() / "plain-file").string() + ": Not a directory"},
      {dir.Path() / "logs", "open " + (dir.Path() / "logs" / "2026-02-10").string() + ": Is a directory"},
  };
  for (const auto& c : kCases) {
    auto loggers = InitInFolder(c.folder, clock);
    ASSERT_FALSE(loggers.has_value()) << c.folder;
    EXPECT_EQ(loggers.error().Message(), c.want);
  }
}

TEST(InitTest, UsesThePerUserFolder) {
  testing::TempDir dir;
  // Has to be in place before Init is called, or the logs would go to the real per-user folder.
  testing::ScopedEnv xdg("XDG_CONFIG_HOME", dir.Path().string());
  auto loggers = Init();
  ASSERT_TRUE(loggers.has_value()) << loggers.error().Message();
  const fs::path logs = dir.Path() / "Sorlen" / "logs";
  ASSERT_TRUE(fs::is_directory(logs));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(logs)) names.push_back(entry.path().filename().string());
  ASSERT_EQ(names.size(), 1u);
  // Init is called without a clock, so the name is today's date and only its shape can be tested.
  EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\d{4}-\d{2}-\d{2})"))) << names[0];
}

TEST(InitTest, FailsWithoutAPerUserFolder) {
  // Both variables have to go, since either one is enough to find a per-user folder.
  testing::ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  testing::ScopedEnv home("HOME", std::nullopt);
  auto loggers = Init();
  ASSERT_FALSE(loggers.has_value());
  EXPECT_EQ(loggers.error().Message(), "neither $XDG_CONFIG_HOME nor $HOME are defined");
}

}  // namespace
}  // namespace sorlen::logging
