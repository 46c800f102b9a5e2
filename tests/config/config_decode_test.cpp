/*
 * Feeds YAML texts to ParseConfig and checks the decoded configuration or the exact error message.
 * An EnvGuard with the case's variables stands before each parse, because variables can override
 * keys of the file. Successful results are compared as the text that Describe makes of them, so a
 * failure shows which fields differ. The last test looks at the error messages alone, to see that
 * no secret gets into them.
 */
#include "config/config_decode.h"

#include <gtest/gtest.h>

#include "config/config_describe.h"
#include "config/env_guard.h"

namespace sorlen::config {
namespace {

TEST(ParseConfigTest, ReadsEveryListedKey) {
  // In place before ParseConfig runs, as the result depends on the environment too.
  EnvGuard env;
  const char* kYaml = R"(
database:
  host: db.local
  port: 5432
  user: sorlen
  password: s3cret
  name: sorlen_db
  sslmode: disable
  timezone: America/Guayaquil
app:
  name: Sorlen
  environment: production
  version: 1.2.0
storage:
  attachment_path: attachments
email:
  provider: resend
  api_key: re_123
  from: Facturas <facturas@example.com>
  host: smtp.example.com
  port: 587
  user: mailer
)";
  auto config = ParseConfig(kYaml);
  ASSERT_TRUE(config.has_value()) << config.error().Message();
  // The values are given by position, so they have to follow the order of the members in each
  // section.
  Config want;
  want.Database = {"db.local", 5432, "sorlen", "s3cret", "sorlen_db", "disable", "America/Guayaquil"};
  want.App = {"Sorlen", "production", "1.2.0"};
  want.Storage = {"attachments"};
  want.Email = {"resend", "re_123", "Facturas <facturas@example.com>", "smtp.example.com", 587, "mailer"};
  EXPECT_EQ(Describe(*config), Describe(want));
  EXPECT_TRUE(config->IsProduction());
}

TEST(ParseConfigTest, ConvertsValuesAndAppliesOverrides) {
  // `want` follows the order of Describe, not that of the YAML: App.Name comes before App.Version
  // even where the file has them the other way round. Fields that are empty or 0 are not listed,
  // so an empty `want` means that nothing was set.
  struct Case {
    const char* name;
    const char* yaml;
    EnvGuard::Vars env;
    std::string want;  // the fields that are set, as Describe lists them
  };
  // An override is named SORLEN_ plus the key's path in capitals, with the dot kept: database.port
  // is looked up as SORLEN_DATABASE.PORT. It counts if the variable is not empty and the file
  // holds the key, even without a value: "api_key:" takes "re_env", while a port missing from the
  // file stays unset. Text keys keep the characters as written, so 0123 keeps its zero and 1.50
  // its last digit; a bare ~ is empty, but a quoted "null" is text.
  const Case kCases[] = {
      {"names in another letter case", "Database:\n  Host: h\n  SSLMode: require\n  TimeZone: UTC\nEMAIL:\n  API_KEY: k\n",
       {}, "Database.Host=h\nDatabase.SSLMode=require\nDatabase.TimeZone=UTC\nEmail.APIKey=k\n"},
      {"override of held keys", "database:\n  host: h\n  port: 5432\n",
       {{"SORLEN_DATABASE.HOST", "other"}, {"SORLEN_DATABASE.PORT", "5433"}}, "Database.Host=other\nDatabase.Port=5433\n"},
      {"no override for a key the file lacks", "database:\n  host: h\n",
       {{"SORLEN_DATABASE.PORT", "5433"}, {"SORLEN_STORAGE.ATTACHMENT_PATH", "x"}}, "Database.Host=h\n"},
      {"empty variable counts as unset", "database:\n  password: from-file\n", {{"SORLEN_DATABASE.PASSWORD", ""}},
       "Database.Password=from-file\n"},
      {"key without value is held", "email:\n  api_key:\n  from:\n", {{"SORLEN_EMAIL.API_KEY", "re_env"}},
       "Email.APIKey=re_env\n"},
      {"key without value and no variable is empty", "email:\n  api_key:\n  port:\n", {}, ""},
      {"only the exact variable name overrides", "database:\n  port: 5432\n",
       {{"SORLEN_DATABASE_PORT", "1"}, {"sorlen_database.port", "2"}, {"SORLEN_PORT", "3"}}, "Database.Port=5432\n"},
      {"quoted digits for an integer", "database:\n  port: \"5433\"\n", {}, "Database.Port=5433\n"},
      {"signed integers", "database:\n  port: -1\nemail:\n  port: +25\n", {}, "Database.Port=-1\nEmail.Port=25\n"},
      {"empty text for an integer is 0", "database:\n  port: \"\"\n", {}, ""},
      {"number for a text key", "database:\n  password: 12345\n", {}, "Database.Password=12345\n"},
      {"number text kept as written", "database:\n  password: 0123\napp:\n  version: 1.50\n  name: true\n", {},
       "Database.Password=0123\nApp.Name=true\nApp.Version=1.50\n"},
      {"null and quoted null", "database:\n  host: ~\n  user: \"null\"\n", {}, "Database.User=null\n"},
      {"unknown sections and keys are ignored", "extra:\n  x: [1]\ndatabase:\n  host: h\n  port_x: abc\n  nested: {a: 1}\n",
       {}, "Database.Host=h\n"},
      {"empty sections", "database:\nstorage: {}\n", {{"SORLEN_DATABASE.HOST", "h"}}, ""},
      {"empty file", "", {}, ""},
      {"comments only", "# nothing here\n", {}, ""},
      {"JSON is YAML", R"({"database": {"host": "h", "port": 5432}, "storage": {"attachment_path": "a"}})", {},
       "Database.Host=h\nDatabase.Port=5432\nStorage.AttachmentPath=a\n"},
      {"no default sender", "email:\n  from: \"\"\n", {}, ""},
  };
  for (const auto& c : kCases) {
    // Made anew in the loop body, so one case's variables are gone before the next case starts.
    EnvGuard env(c.env);
    auto config = ParseConfig(c.yaml);
    ASSERT_TRUE(config.has_value()) << c.name << ": " << config.error().Message();
    EXPECT_EQ(Describe(*config), c.want) << c.name;
  }
}

TEST(ParseConfigTest, RefusesValuesThatDoNotFit) {
  struct Case {
    const char* name;
    const char* yaml;
    EnvGuard::Vars env;
    std::string want;
  };
  // An integer is an optional sign followed by digits and nothing else, and a value from the
  // environment passes the same check. 99999999999 would fit in 64 bits, so the accepted range is
  // narrower than that. The messages give the key's path and the text as read. A list at the top
  // level has another prefix, because it is refused before there are sections to decode.
  const Case kCases[] = {
      {"letters for an integer", "database:\n  port: abc\n", {},
       R"(unable to decode into struct: cannot parse 'database.port' as an integer: "abc")"},
      {"letters from the environment", "database:\n  port: 5432\n", {{"SORLEN_DATABASE.PORT", "54a"}},
       R"(unable to decode into struct: cannot parse 'database.port' as an integer: "54a")"},
      {"fraction", "email:\n  port: 587.0\n", {},
       R"(unable to decode into struct: cannot parse 'email.port' as an integer: "587.0")"},
      {"hexadecimal", "database:\n  port: 0x1F\n", {},
       R"(unable to decode into struct: cannot parse 'database.port' as an integer: "0x1F")"},
      {"blank around digits", "database:\n  port: \" 5433\"\n", {},
       R"(unable to decode into struct: cannot parse 'database.port' as an integer: " 5433")"},
      {"sign alone", "database:\n  port: \"-\"\n", {},
       R"(unable to decode into struct: cannot parse 'database.port' as an integer: "-")"},
      {"two signs", "database:\n  port: \"+-5\"\n", {},
       R"(unable to decode into struct: cannot parse 'database.port' as an integer: "+-5")"},
      {"out of range", "database:\n  port: 99999999999\n", {},
       R"(unable to decode into struct: cannot parse 'database.port' as an integer: "99999999999")"},
      {"list for a value", "database:\n  host: [a, b]\n", {},
       "unable to decode into struct: 'database.host' expected a single value, got a list"},
      {"section that is a value", "database: 5\n", {},
       "unable to decode into struct: 'database' expected a mapping of keys, got a single value"},
      {"top level that is a list", "- database\n", {},
       "error reading config file: the file holds a list, not a mapping of sections"},
  };
  for (const auto& c : kCases) {
    EnvGuard env(c.env);
    auto config = ParseConfig(c.yaml);
    ASSERT_FALSE(config.has_value()) << c.name;
    EXPECT_EQ(config.error().Message(), c.want) << c.name;
  }
}

TEST(ParseConfigTest, InvalidYamlIsAReadError) {
  EnvGuard env;
  auto config = ParseConfig("database:\n  host: [unclosed\n");
  ASSERT_FALSE(config.has_value());
  // Compares the prefix alone, since the rest describes the syntax error itself.
  EXPECT_TRUE(config.error().Message().starts_with("error reading config file: ")) << config.error().Message();
}

TEST(ParseConfigTest, ErrorTextsNeverCarryASecret) {
  const char* kSecret = "hunter2-secret";
  struct Case {
    const char* name;
    std::string yaml;
    EnvGuard::Vars env;
  };
  // The cases fail at different stages: the first four have valid YAML with a value that does not
  // fit, the last three break the syntax right at or after the password. A bad port may be quoted
  // in its message, but the secret beside it may not, whether it came from the file or from the
  // environment.
  const Case kCases[] = {
      {"password as a mapping", "database:\n  password: {value: hunter2-secret}\n", {}},
      {"api key as a list", "email:\n  api_key: [hunter2-secret]\n", {}},
      {"bad port beside a password", "database:\n  password: hunter2-secret\n  port: x\n", {}},
      {"bad port beside an overridden key", "email:\n  api_key:\n  port: x\n", {{"SORLEN_EMAIL.API_KEY", kSecret}}},
      {"broken indentation after a password", "database:\n  password: hunter2-secret\n   bad: x\n", {}},
      {"unclosed flow in a password", "database:\n  password: {a: hunter2-secret\n", {}},
      {"colon in a password", "database:\n  password: hunter2-secret: x\n", {}},
  };
  for (const auto& c : kCases) {
    EnvGuard env(c.env);
    auto config = ParseConfig(c.yaml);
    ASSERT_FALSE(config.has_value()) << c.name;
    // Searches for the start of the secret and not the whole of it, so a message that quotes a
    // shortened piece of the line fails as well.
    EXPECT_EQ(config.error().Message().find("hunter2"), std::string::npos) << c.name << ": " << config.error().Message();
  }
}

}  // namespace
}  // namespace sorlen::config
