/*
 * Runs the loader on real files in a temporary directory that becomes the working directory,
 * because the search starts there. Each test holds an EnvGuard, so variables of the surrounding
 * shell cannot override what the files say. LoadConfigUncached reads again on every call, which
 * lets one test rewrite its file and load several times.
 */
#include "config/load_config.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "config/config_search.h"
#include "config/env_guard.h"
#include "support/test_env.h"

namespace sorlen::config {
namespace {

namespace fs = std::filesystem;

// The machine-wide folder is searched last; a config there would change what these find.
bool MachineFolderHasConfig() { return FindConfigFile({"/etc/sorlen"}).has_value(); }

// Also covers two conversions: the quoted "5433" still becomes the number 5433, and the password,
// which has no value in the file, is filled from the variable.
TEST(LoadConfigUncachedTest, ReadsTheFileOfTheConfigFolderWithOverrides) {
  // The part after SORLEN_ is the key with its dot kept. A shell would not accept such a name in
  // an assignment, but setenv does.
  EnvGuard env(EnvGuard::Vars{{"SORLEN_DATABASE.PASSWORD", "from-env"}});
  testing::TempDir dir;
  testing::WriteFile(dir.Path() / "config" / "config.yaml",
                     "database:\n  host: db\n  port: \"5433\"\n  password:\napp:\n  environment: production\n");
  testing::ScopedCwd cwd(dir.Path());
  auto config = LoadConfigUncached("");
  ASSERT_TRUE(config.has_value()) << config.error().Message();
  EXPECT_EQ((*config)->Database.Host, "db");
  EXPECT_EQ((*config)->Database.Port, 5433);
  EXPECT_EQ((*config)->Database.Password, "from-env");
  EXPECT_TRUE((*config)->IsProduction());
}

TEST(LoadConfigUncachedTest, PathIsSearchedFirstAndAnyExtensionIsYaml) {
  EnvGuard env;
  testing::TempDir dir;
  testing::WriteFile(dir.Path() / "config.yaml", "app:\n  name: working-dir\n");
  // The plain key and the # comment are valid YAML but not JSON, so the load succeeds only if the
  // extension does not choose the parser.
  testing::WriteFile(dir.Path() / "extra" / "config.json", "app:\n  name: extra # YAML, not JSON\n");
  testing::ScopedCwd cwd(dir.Path());
  auto config = LoadConfigUncached("extra");
  ASSERT_TRUE(config.has_value()) << config.error().Message();
  EXPECT_EQ((*config)->App.Name, "extra");
}

// The three steps depend on their order: the missing case must run before config.yml exists in the
// working directory, and each later step overwrites that file.
TEST(LoadConfigUncachedTest, FailuresReadAsReadErrors) {
  if (MachineFolderHasConfig()) GTEST_SKIP() << "/etc/sorlen holds a config file";
  EnvGuard env;
  testing::TempDir dir;
  testing::ScopedCwd cwd(dir.Path());
  const std::string here = fs::current_path().string();

  // The relative path shows up in the message as an absolute folder, with its backslash doubled by
  // the quoting.
  auto missing = LoadConfigUncached(R"(odd\dir)");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().Message(), R"(error reading config file: Config File "config" Not Found in "[)" + here +
                                           R"(/odd\\dir )" + here + " " + here + R"(/config /etc/sorlen]")");

  // The list is opened and never closed, so the YAML parser itself fails.
  testing::WriteFile(dir.Path() / "config.yml", "database: [\n");
  auto invalid = LoadConfigUncached("");
  ASSERT_FALSE(invalid.has_value());
  EXPECT_TRUE(invalid.error().Message().starts_with("error reading config file: yaml-cpp: error at line"))
      << invalid.error().Message();

  // This is valid YAML, so reading succeeds and the failure comes from turning "abc" into a port,
  // which has a different prefix.
  testing::WriteFile(dir.Path() / "config.yml", "database:\n  port: abc\n");
  auto undecodable = LoadConfigUncached("");
  ASSERT_FALSE(undecodable.has_value());
  EXPECT_TRUE(undecodable.error().Message().starts_with("unable to decode into struct: ")) << undecodable.error().Message();
}

// The only test that calls LoadConfig, whose outcome lasts for the whole test program.
TEST(LoadConfigTest, LoadsOnceForConcurrentAndLaterCalls) {
  // Set up before the threads start and undone after they are joined, since changing the
  // environment while another thread reads it is a data race.
  EnvGuard env;
  testing::TempDir first;
  testing::TempDir second;
  testing::WriteFile(first.Path() / "config.yaml", "app:\n  name: first\n");
  testing::WriteFile(second.Path() / "config.yaml", "app:\n  name: second\n");

  constexpr int kCallers = 8;
  std::vector<std::shared_ptr<const Config>> seen(kCallers);
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&, i] {
      auto config = LoadConfig(first.Path().string());
      // Each thread writes only its own element of a vector that is already full size, so no lock
      // is needed. A failed load leaves the pointer null.
      if (config) seen[i] = *config;
    });
  }
  for (auto& caller : callers) caller.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0]->App.Name, "first");
  // Comparing shared pointers compares addresses, so this asks for the very same object and not
  // just equal contents.
  for (int i = 1; i < kCallers; ++i) EXPECT_EQ(seen[i], seen[0]) << "caller " << i;

  // The file is changed and another folder is passed, so a second read of either would give a name
  // other than "first".
  testing::WriteFile(first.Path() / "config.yaml", "app:\n  name: changed\n");
  auto later = LoadConfig(second.Path().string());
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(*later, seen[0]);
  EXPECT_EQ((*later)->App.Name, "first");
}

}  // namespace
}  // namespace sorlen::config
