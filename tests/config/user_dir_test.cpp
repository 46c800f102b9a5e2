/*
 * Checks how the per-user config folder is chosen from two environment variables, and that the
 * application folder is built on top of it.
 */
#include "config/user_dir.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/test_env.h"

namespace sorlen::config {
namespace {

TEST(UserDirTest, FollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string want;  // empty: an error
  };
  // An empty or relative XDG_CONFIG_HOME counts as unset and falls back to .config under HOME:
  // "relative/conf" with "/home/ana" gives "/home/ana/.config". Without a usable HOME as well, the
  // result is an error.
  const Case kCases[] = {
      {"/xdg/conf", "/home/ana", "/xdg/conf"},
      {"", "/home/ana", "/home/ana/.config"},
      {std::nullopt, "/home/ana", "/home/ana/.config"},
      {"relative/conf", "/home/ana", "/home/ana/.config"},
      {std::nullopt, std::nullopt, ""},
      {"", "", ""},
      {"relative/conf", std::nullopt, ""},
  };
  for (const auto& c : kCases) {
    // Both variables are set or removed for each row, so the values of the machine running the
    // test play no part.
    testing::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    testing::ScopedEnv home("HOME", c.home);
    const std::string label = c.xdg.value_or("<unset>") + " / " + c.home.value_or("<unset>");
    auto dir = UserConfigDir();
    auto app = UserAppDir();
    if (c.want.empty()) {
      ASSERT_FALSE(dir.has_value()) << label;
      EXPECT_EQ(dir.error().Message(), "neither $XDG_CONFIG_HOME nor $HOME are defined") << label;
      ASSERT_FALSE(app.has_value()) << label;
      // UserAppDir passes the error on as it is, with no prefix of its own.
      EXPECT_EQ(app.error().Message(), dir.error().Message()) << label;
    } else {
      ASSERT_TRUE(dir.has_value()) << label;
      EXPECT_EQ(dir->string(), c.want) << label;
      ASSERT_TRUE(app.has_value()) << label;
      EXPECT_EQ(app->string(), c.want + "/Sorlen") << label;
    }
  }
}

}  // namespace
}  // namespace sorlen::config
