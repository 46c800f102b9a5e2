/*
 * Turns a Config into text that can be compared as a whole: the fields go one by one through a
 * local helper that keeps those holding something, in the order of the calls.
 */
#pragma once

#include <string>

#include "config/config.h"

namespace sorlen::config {

// The fields that are set (not empty, not 0) as "name=value" lines, so a mismatch shows
// which field differs.
inline std::string Describe(const Config& c) {
  std::string text;
  const auto add = [&](const char* name, const std::string& value) {
    // The ports arrive as text, so an unset one is "0" and leaves no line, while 5433 gives
    // "Database.Port=5433". The line break after each entry keeps neighbouring fields apart.
    if (!value.empty() && value != "0") text += std::string(name) + "=" + value + "\n";
  };
  add("Database.Host", c.Database.Host);
  add("Database.Port", std::to_string(c.Database.Port));
  add("Database.User", c.Database.User);
  add("Database.Password", c.Database.Password);
  add("Database.Name", c.Database.Name);
  add("Database.SSLMode", c.Database.SSLMode);
  add("Database.TimeZone", c.Database.TimeZone);
  add("App.Name", c.App.Name);
  add("App.Environment", c.App.Environment);
  add("App.Version", c.App.Version);
  add("Storage.AttachmentPath", c.Storage.AttachmentPath);
  add("Email.Provider", c.Email.Provider);
  add("Email.APIKey", c.Email.APIKey);
  add("Email.From", c.Email.From);
  add("Email.Host", c.Email.Host);
  add("Email.Port", std::to_string(c.Email.Port));
  add("Email.User", c.Email.User);
  return text;
}

}  // namespace sorlen::config
