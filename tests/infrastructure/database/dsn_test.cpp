#include "infrastructure/database/dsn.h"

#include <gtest/gtest.h>

#include "base/context.h"
#include "infrastructure/database/connect.h"

namespace sorlen::infrastructure::database {
namespace {

config::Config Settings(std::string user, std::string password, std::string sslmode = "disable",
                        std::string timezone = "America/Guayaquil") {
  config::Config config;
  config.Database = {"db.local", 5433, std::move(user), std::move(password), "sorlen", std::move(sslmode),
                     std::move(timezone)};
  return config;
}

TEST(BuildDSN, EncodesUserAndPasswordOnly) {
  struct Case {
    const char* user;
    const char* password;
    const char* want_user_info;
  };
  const Case kCases[] = {
      {"postgres", "secret", "postgres:secret"},
      {"postgres", "p@ss:w/rd?%", "postgres:p%40ss%3Aw%2Frd%3F%25"},
      {"ana maría", "a~b-c.d_e", "ana%20mar%C3%ADa:a~b-c.d_e"},
      {"u", "+!$&'()*,;=[]#\\ \"", "u:%2B%21%24%26%27%28%29%2A%2C%3B%3D%5B%5D%23%5C%20%22"},
      {"u", "", "u:"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(BuildDSN(Settings(c.user, c.password)),
              std::string("postgres://") + c.want_user_info +
                  "@db.local:5433/sorlen?sslmode=disable&TimeZone=America/Guayaquil&search_path=public")
        << c.password;
  }
}

TEST(ParseDSN, GivesLibpqTheSettingsAndRunTimeParameters) {
  struct Case {
    const char* url;
    const char* want;
  };
  const Case kCases[] = {
      {"postgres://u:p%40ss%3Aw%2Frd%3F%25@db.local:5433/sorlen?sslmode=disable&TimeZone=America/Guayaquil&search_path=public",
       R"(host='db.local' port='5433' user='u' password='p@ss:w/rd?%' dbname='sorlen' sslmode='disable' )"
       R"(client_encoding='UTF8' options='-c TimeZone=America/Guayaquil -c search_path=public -c DateStyle=ISO')"},
      // Quotes and backslashes are escaped for libpq's syntax; blanks inside an option as well.
      {"postgres://u:it%27s%5C@h:1/d?sslmode=require&TimeZone=My Zone\\x",
       R"(host='h' port='1' user='u' password='it\'s\\' dbname='d' sslmode='require' )"
       R"(client_encoding='UTF8' options='-c TimeZone=My\\ Zone\\\\x -c DateStyle=ISO')"},
      // "+" is no blank here: the values were inserted as they are.
      {"postgres://u:@h:5432/d?sslmode=verify-full&TimeZone=Etc/GMT+5",
       R"(host='h' port='5432' user='u' dbname='d' sslmode='verify-full' client_encoding='UTF8' )"
       R"(options='-c TimeZone=Etc/GMT+5 -c DateStyle=ISO')"},
      {"postgres://u:p@[::1]:5432/d?sslmode=verify-ca",
       R"(host='::1' port='5432' user='u' password='p' dbname='d' sslmode='verify-ca' client_encoding='UTF8' )"
       R"(options='-c DateStyle=ISO')"},
  };
  for (const auto& c : kCases) {
    auto info = ParseDSN(c.url);
    ASSERT_TRUE(info.has_value()) << c.url << ": " << info.error().Message();
    EXPECT_EQ(info->text, c.want) << c.url;
  }
}

TEST(ParseDSN, RefusesWhatItCannotReadWithoutRepeatingTheURL) {
  struct Case {
    const char* url;
    const char* want;
  };
  const Case kCases[] = {
      {"postgres://u:Secret1@h:5432/d?sslmode=prefer", "sslmode \"prefer\" is not supported"},
      {"postgres://u:Secret1@h:5432/d?sslmode=", "sslmode \"\" is not supported"},
      {"postgres://u:Secret1@h:5432/d?sslmode=allow", "sslmode \"allow\" is not supported"},
      {"postgres://u:Secret1@h:5432/d", "sslmode \"\" is not supported"},
      {"postgres://u:Secret1@h:54x2/d?sslmode=disable", "invalid port"},
      {"postgres://u:Secret1@h:70000/d?sslmode=disable", "invalid port"},
      {"postgres://u:Secret1%4@h:5432/d?sslmode=disable", "invalid percent-encoding in the password"},
      {"mysql://u:Secret1@h:5432/d?sslmode=disable", "must start with postgres://"},
  };
  for (const auto& c : kCases) {
    auto info = ParseDSN(c.url);
    ASSERT_FALSE(info.has_value()) << c.url;
    EXPECT_NE(info.error().Message().find(c.want), std::string::npos) << c.url << ": " << info.error().Message();
    EXPECT_EQ(info.error().Message().find("Secret1"), std::string::npos) << c.url;
  }
}

TEST(Connect, RefusesAnSSLModeThatMayFallBackToPlainText) {
  for (const char* mode : {"prefer", "", "allow", "REQUIRE"}) {
    auto pool = Connect(base::Context::Background(), Settings("u", "Secret1", mode));
    ASSERT_FALSE(pool.has_value()) << mode;
    EXPECT_EQ(pool.error().Message(), std::string("failed to parse the database config: sslmode \"") + mode +
                                          "\" is not supported (use disable, require, verify-ca or verify-full)");
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::database
