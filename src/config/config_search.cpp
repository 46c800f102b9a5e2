#include "config/config_search.h"

#include <algorithm>
#include <system_error>

#include "base/quote.h"

namespace sorlen::config {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBaseName = "config";
// Every extension a config file may carry; the content is read as YAML whatever it says.
constexpr std::string_view kExtensions[] = {"json", "toml",  "yaml",   "yml",    "properties", "props",
                                            "prop", "hcl",   "tfvars", "dotenv", "env",        "ini"};

#ifdef _WIN32
const fs::path kMachineFolder = LR"(C:\ProgramData\Sorlen\config)";
#else
const fs::path kMachineFolder = "/etc/sorlen";
#endif

// Absolute and lexically clean, without a trailing separator, so one folder has one spelling.
fs::path Clean(const fs::path& folder) {
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  fs::path clean = (ec ? folder : absolute).lexically_normal();
  if (clean.has_relative_path() && !clean.has_filename()) clean = clean.parent_path();
  return clean;
}

bool IsRegularFile(const fs::path& candidate) {
  std::error_code ec;
  return fs::is_regular_file(candidate, ec);
}

base::Error NotFound(const std::vector<fs::path>& folders) {
  std::string list = "[";
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) list += ' ';
    list += folders[i].string();
  }
  list += ']';
  return base::Error("Config File " + base::Quote(kBaseName) + " Not Found in " + base::Quote(list),
                     base::ErrorKind::NotFound);
}

}  // namespace

std::vector<fs::path> SearchFolders(std::string_view path) {
  std::vector<fs::path> candidates;
  if (!path.empty()) candidates.emplace_back(path);
  candidates.emplace_back(".");
  candidates.emplace_back("./config");
  candidates.push_back(kMachineFolder);

  std::vector<fs::path> folders;
  for (const auto& candidate : candidates) {
    fs::path clean = Clean(candidate);
    if (std::find(folders.begin(), folders.end(), clean) == folders.end()) folders.push_back(std::move(clean));
  }
  return folders;
}

base::Result<fs::path> FindConfigFile(const std::vector<fs::path>& folders) {
  for (const auto& folder : folders) {
    for (std::string_view extension : kExtensions) {
      fs::path candidate = folder / (std::string(kBaseName) + "." + std::string(extension));
      if (IsRegularFile(candidate)) return candidate;
    }
    // A folder named "config" is not the file; it is searched as "./config" instead.
    fs::path bare = folder / kBaseName;
    if (IsRegularFile(bare)) return bare;
  }
  return base::Fail(NotFound(folders));
}

}  // namespace sorlen::config
