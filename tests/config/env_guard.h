#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace sorlen::config {

// Clears every SORLEN_ variable for the object's lifetime, so a developer's own settings do
// not leak into the cases, then sets the given ones; the old ones come back afterwards.
class EnvGuard {
 public:
  using Vars = std::vector<std::pair<std::string, std::string>>;

  explicit EnvGuard(const Vars& set = {}) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::size_t equals = text.find('=');
      if (text.starts_with("SORLEN_") && equals != std::string::npos) {
        saved_.emplace_back(text.substr(0, equals), text.substr(equals + 1));
      }
    }
    for (const auto& [name, value] : saved_) unsetenv(name.c_str());
    for (const auto& [name, value] : set) setenv(name.c_str(), value.c_str(), 1);
    set_ = set;
  }

  ~EnvGuard() {
    for (const auto& [name, value] : set_) unsetenv(name.c_str());
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  Vars saved_;
  Vars set_;
};

}  // namespace sorlen::config
