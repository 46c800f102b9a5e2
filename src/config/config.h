#pragma once

#include <string>

namespace sorlen::config {

struct Database {
  std::string Host;
  int Port = 0;
  std::string User;
  std::string Password;
  std::string Name;
  std::string SSLMode;
  std::string TimeZone;
};

struct App {
  std::string Name;
  std::string Environment;
  std::string Version;
};

struct Storage {
  std::string AttachmentPath;
};

struct Email {
  std::string Provider;
  std::string APIKey;
  std::string From;
  std::string Host;
  int Port = 0;
  std::string User;
};

// The settings of the process, read-only once loaded. There are no defaults: what neither
// the file nor an override supplies stays empty or 0.
struct Config {
  config::Database Database;
  config::App App;
  config::Storage Storage;
  config::Email Email;

  // Letter case counts: "Production" is not production.
  bool IsProduction() const { return App.Environment == "production"; }
};

}  // namespace sorlen::config
