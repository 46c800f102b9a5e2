/*
 * Checks the two steps of finding a config file: which folders are searched, and which file is
 * taken from them. The folder cases run from a temporary working directory and compare whole
 * lists, so order and duplicates count. The file cases build a small tree for each row, hand its
 * folders to FindConfigFile and compare the path found. The last test pins the text and the kind
 * of the error.
 */
#include "config/config_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_env.h"

namespace sorlen::config {
namespace {

namespace fs = std::filesystem;

// The "|" after each folder keeps the borders visible, so two lists match only if they hold the
// same folders in the same order.
std::string Join(const std::vector<fs::path>& folders) {
  std::string text;
  for (const auto& folder : folders) text += folder.string() + "|";
  return text;
}

// The given path goes first, made absolute and normalized, then the working directory, its config
// folder and the machine folder. A path equal to one of these moves to the front and is not
// repeated: "./config/" gives config, here, machine.
TEST(SearchFoldersTest, AbsoluteCleanAndListedOnce) {
  testing::TempDir dir;
  testing::ScopedCwd cwd(dir.Path());
  // Read back from the system after the change, because the working directory is reported with
  // symbolic links resolved and may differ from dir.Path().
  const fs::path here = fs::current_path();
  const fs::path machine = "/etc/sorlen";
  struct Case {
    const char* path;
    std::vector<fs::path> want;
  };
  const Case kCases[] = {
      {"", {here, here / "config", machine}},
      {".", {here, here / "config", machine}},
      {"./config/", {here / "config", here, machine}},
      {"sub/../other", {here / "other", here, here / "config", machine}},
      {"/etc/sorlen", {machine, here, here / "config"}},
      {"/srv//app/./conf/", {"/srv/app/conf", here, here / "config", machine}},
  };
  for (const auto& c : kCases) EXPECT_EQ(Join(SearchFolders(c.path)), Join(c.want)) << '"' << c.path << '"';
}

// Folder order outranks extension order: with a/config.ini and b/config.json, the .ini file wins
// because a is searched first. Names match by exact letter case, and only a file counts, so a
// folder called config.json is passed over.
TEST(FindConfigFileTest, TakesTheFirstKnownNameInTheFirstFolderThatHasOne) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;  // a trailing "/" makes a folder
    std::vector<std::string> folders;
    std::string want;  // empty: nothing found
  };
  const Case kCases[] = {
      {"json before yaml", {"a/config.json", "a/config.yaml"}, {"a"}, "a/config.json"},
      {"extension order", {"a/config.ini", "a/config.env", "a/config.yml"}, {"a"}, "a/config.yml"},
      {"extensions before the bare name", {"a/config", "a/config.ini"}, {"a"}, "a/config.ini"},
      {"bare name", {"a/config"}, {"a"}, "a/config"},
      {"every extension", {"a/config.tfvars", "a/config.hcl"}, {"a"}, "a/config.hcl"},
      {"first folder wins", {"a/config.ini", "b/config.json"}, {"a", "b"}, "a/config.ini"},
      {"later folder when the first has none", {"a/other.yaml", "b/config.properties"}, {"a", "b"}, "b/config.properties"},
      {"folder named config is not the file", {"a/config/", "a/config/config.yaml"}, {"a", "a/config"},
       "a/config/config.yaml"},
      {"folder with a file's name is skipped", {"a/config.json/", "a/config.yaml"}, {"a"}, "a/config.yaml"},
      {"other names are not taken", {"a/Config.yaml", "a/config.YAML", "a/config.txt", "a/settings.yaml"}, {"a"}, ""},
      {"missing folder", {}, {"nowhere"}, ""},
  };
  for (const auto& c : kCases) {
    // A new directory for each row, so the files of one case cannot satisfy the next.
    testing::TempDir dir;
    for (const auto& entry : c.entries) {
      if (entry.ends_with('/')) {
        fs::create_directories(dir.Path() / entry);
      } else {
        testing::WriteFile(dir.Path() / entry, "app:\n  name: x\n");
      }
    }
    std::vector<fs::path> folders;
    for (const auto& folder : c.folders) folders.push_back(dir.Path() / folder);
    auto found = FindConfigFile(folders);
    if (c.want.empty()) {
      EXPECT_FALSE(found.has_value()) << c.name;
    } else {
      ASSERT_TRUE(found.has_value()) << c.name << ": " << found.error().Message();
      EXPECT_EQ(*found, dir.Path() / c.want) << c.name;
    }
  }
}

TEST(FindConfigFileTest, NotFoundQuotesTheNameAndTheFolderList) {
  auto found = FindConfigFile({R"(/x/a\b)", R"(/x/q"d)", "/x/plain"});
  ASSERT_FALSE(found.has_value());
  // The folder list is quoted as one string, so a backslash in it becomes two and a quote gets a
  // backslash, while the space between folders stays bare.
  EXPECT_EQ(found.error().Message(), R"(Config File "config" Not Found in "[/x/a\\b /x/q\"d /x/plain]")");
  EXPECT_TRUE(found.error().Is(base::ErrorKind::NotFound));
}

}  // namespace
}  // namespace sorlen::config
