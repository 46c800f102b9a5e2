/*
 * Fills a Config from YAML text by walking a fixed table of keys. The text is parsed and the shape
 * of its sections checked first; then each key is looked up, its text taken from the environment
 * or the node, and converted according to the kind of field it feeds. The first failure ends the
 * run, and the partly filled record is discarded.
 */
#include "config/config_decode.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "base/quote.h"

namespace sorlen::config {

namespace {

using TextField = std::string& (*)(Config&);
using IntegerField = int& (*)(Config&);

// The accessor picks the field inside whichever Config it is given, and the variant's alternative
// decides whether the text is stored as it is or parsed as an integer.
struct Key {
  std::string_view section;
  std::string_view name;
  std::variant<TextField, IntegerField> field;
};

// Table order decides which of several bad values is reported, since ParseConfig stops at the
// first one.
const Key kKeys[] = {
    {"database", "host", TextField{[](Config& c) -> std::string& { return c.Database.Host; }}},
    {"database", "port", IntegerField{[](Config& c) -> int& { return c.Database.Port; }}},
    {"database", "user", TextField{[](Config& c) -> std::string& { return c.Database.User; }}},
    {"database", "password", TextField{[](Config& c) -> std::string& { return c.Database.Password; }}},
    {"database", "name", TextField{[](Config& c) -> std::string& { return c.Database.Name; }}},
    {"database", "sslmode", TextField{[](Config& c) -> std::string& { return c.Database.SSLMode; }}},
    {"database", "timezone", TextField{[](Config& c) -> std::string& { return c.Database.TimeZone; }}},
    {"app", "name", TextField{[](Config& c) -> std::string& { return c.App.Name; }}},
    {"app", "environment", TextField{[](Config& c) -> std::string& { return c.App.Environment; }}},
    {"app", "version", TextField{[](Config& c) -> std::string& { return c.App.Version; }}},
    {"storage", "attachment_path", TextField{[](Config& c) -> std::string& { return c.Storage.AttachmentPath; }}},
    {"email", "provider", TextField{[](Config& c) -> std::string& { return c.Email.Provider; }}},
    {"email", "api_key", TextField{[](Config& c) -> std::string& { return c.Email.APIKey; }}},
    {"email", "from", TextField{[](Config& c) -> std::string& { return c.Email.From; }}},
    {"email", "host", TextField{[](Config& c) -> std::string& { return c.Email.Host; }}},
    {"email", "port", IntegerField{[](Config& c) -> int& { return c.Email.Port; }}},
    {"email", "user", TextField{[](Config& c) -> std::string& { return c.Email.User; }}},
};

// Each section used in kKeys has to be listed here too, or a wrongly shaped one would be skipped
// without an error.
constexpr std::string_view kSections[] = {"database", "app", "storage", "email"};
constexpr std::string_view kEnvPrefix = "SORLEN_";

// ASCII only: the known names are ASCII, and the user's locale must not change matching.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string DottedPath(const Key& key) { return std::string(key.section) + "." + std::string(key.name); }

// The dot of the path stays in the name: storage.attachment_path gives
// SORLEN_STORAGE.ATTACHMENT_PATH.
std::string EnvName(const Key& key) {
  std::string name(kEnvPrefix);
  for (char c : DottedPath(key)) name += Upper(c);
  return name;
}

// The value of the last entry of a mapping whose key matches name without regard to case.
std::optional<YAML::Node> FindEntry(const YAML::Node& map, std::string_view name) {
  std::optional<YAML::Node> found;
  for (const auto& entry : map) {
    // The loop has no early exit, so with "port" followed by "PORT" the second one wins.
    if (entry.first.IsScalar() && EqualsIgnoreCase(entry.first.Scalar(), name)) found = entry.second;
  }
  return found;
}

const char* ShapeName(const YAML::Node& node) {
  if (node.IsMap()) return "a mapping";
  if (node.IsSequence()) return "a list";
  return "a single value";
}

base::Error DecodeError(const std::string& cause) { return base::Error("unable to decode into struct: " + cause); }

// The text of a held key after the environment's override, or a decode error for a value
// that is not a single value. Never echoes the value: secrets pass through here.
base::Result<std::string> HeldText(const Key& key, const YAML::Node& node) {
  const char* env = std::getenv(EnvName(key).c_str());
  // The override is taken before the node's shape is looked at, so it also replaces a list or
  // mapping that would otherwise be an error.
  if (env != nullptr && *env != '\0') return std::string(env);
  // A key without a value becomes empty text, which ParseInteger later reads as 0.
  if (node.IsNull()) return std::string();
  if (node.IsScalar()) return node.Scalar();
  return base::Fail(DecodeError("'" + DottedPath(key) + "' expected a single value, got " + ShapeName(node)));
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Decimal digits with an optional sign; empty text is 0 like an absent key. Other number
// forms (0x1F, 1_000, 5433.0) are refused rather than guessed at.
base::Result<int> ParseInteger(const Key& key, const std::string& text) {
  if (text.empty()) return 0;
  // from_chars reads a '-' but not a '+'.
  const bool plus = text.front() == '+';
  const std::string_view number = std::string_view(text).substr(plus ? 1 : 0);
  // A minus is skipped only when no plus came before it. "-5" leaves the digits "5", but "+-5"
  // leaves "-5", which IsDigits refuses.
  const std::string_view digits = !plus && number.starts_with('-') ? number.substr(1) : number;
  int value = 0;
  // The digit check has to come first because from_chars stops at the first foreign character and
  // still succeeds: "5433.0" would pass as 5433. A number too large for int fails through ec.
  if (IsDigits(digits) && std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc()) {
    return value;
  }
  // Integer keys hold no secret, so the value may be shown to help the user fix it.
  return base::Fail(DecodeError("cannot parse '" + DottedPath(key) + "' as an integer: " + base::Quote(text)));
}

base::Status Assign(Config& config, const Key& key, const std::string& text) {
  if (const auto* text_field = std::get_if<TextField>(&key.field)) {
    (*text_field)(config) = text;
    return {};
  }
  auto integer = ParseInteger(key, text);
  if (!integer) return base::Fail(integer.error());
  // The variant has two alternatives and the text one returned above, so this get cannot throw.
  std::get<IntegerField>(key.field)(config) = *integer;
  return {};
}

base::Result<YAML::Node> ParseYaml(std::string_view text) {
  try {
    YAML::Node root = YAML::Load(std::string(text));
    // Empty text loads as a null node, which is let through here and handled by ParseConfig.
    if (!root.IsNull() && !root.IsMap()) {
      return base::Fail("error reading config file: the file holds " + std::string(ShapeName(root)) +
                        ", not a mapping of sections");
    }
    return root;
  } catch (const YAML::Exception& e) {
    return base::Fail(std::string("error reading config file: ") + e.what());
  }
}

// Has to run before the key loop, which passes over a section that is not a mapping: "database: 5"
// would otherwise leave the whole section at its defaults unnoticed. A section with no content is
// accepted.
base::Status CheckSections(const YAML::Node& root) {
  for (std::string_view name : kSections) {
    const auto section = FindEntry(root, name);
    if (section && !section->IsNull() && !section->IsMap()) {
      return base::Fail(DecodeError("'" + std::string(name) + "' expected a mapping of keys, got " + ShapeName(*section)));
    }
  }
  return {};
}

}  // namespace

base::Result<Config> ParseConfig(std::string_view yaml_text) {
  auto root = ParseYaml(yaml_text);
  if (!root) return base::Fail(root.error());
  // With no keys held there is nothing to override, so the environment is not consulted.
  if (root->IsNull()) return Config{};
  if (auto checked = CheckSections(*root); !checked) return base::Fail(checked.error());

  Config config;
  for (const Key& key : kKeys) {
    const auto section = FindEntry(*root, key.section);
    // After CheckSections, a section that is present but not a mapping can only be null, and its
    // fields keep their defaults.
    if (!section || !section->IsMap()) continue;
    const auto node = FindEntry(*section, key.name);
    // Only keys the file holds may be overridden from the environment.
    if (!node) continue;
    auto text = HeldText(key, *node);
    if (!text) return base::Fail(text.error());
    if (auto assigned = Assign(config, key, *text); !assigned) return base::Fail(assigned.error());
  }
  return config;
}

}  // namespace sorlen::config
