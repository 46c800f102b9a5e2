/*
 * Checks that IsProduction compares App.Environment with one exact text, so a capital letter, a
 * trailing blank or an empty value all give false.
 */
#include "config/config.h"

#include <gtest/gtest.h>

namespace sorlen::config {
namespace {

TEST(ConfigTest, IsProductionOnlyForExactText) {
  struct Case {
    const char* environment;
    bool want;
  };
  const Case kCases[] = {{"production", true}, {"Production", false}, {"PRODUCTION", false},
                         {"production ", false}, {"development", false}, {"", false}};
  for (const auto& c : kCases) {
    Config config;
    config.App.Environment = c.environment;
    EXPECT_EQ(config.IsProduction(), c.want) << '"' << c.environment << '"';
  }
}

}  // namespace
}  // namespace sorlen::config
