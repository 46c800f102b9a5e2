#include "app/startup_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorlen::app {
namespace {

TEST(StartupFailureTextTest, SaysWhatToDoInSpanish) {
  const std::string folder = "/home/ana/.config/Sorlen";
  struct Case {
    StartupStep step;
    std::vector<std::string> named;
  };
  const Case kCases[] = {
      {StartupStep::Config, {"config.yaml", "scripts/run.sh", "menú de aplicaciones", folder}},
      {StartupStep::Logging, {folder + "/logs"}},
      {StartupStep::Database, {"base de datos", "scripts/run.sh", "menú de aplicaciones", "config.yaml", folder}},
      {StartupStep::Migrations, {folder + "/logs"}},
      {StartupStep::Storage, {"attachment_path", "config.yaml", folder}},
  };
  for (const auto& c : kCases) {
    const std::string text = StartupFailureText(c.step, folder);
    for (const auto& name : c.named) EXPECT_NE(text.find(name), std::string::npos) << name << " in: " << text;
    // The library's English never reaches this text; it stays in the log line.
    EXPECT_EQ(text.find("failed"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace sorlen::app
