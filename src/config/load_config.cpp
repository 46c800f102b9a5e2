#include "config/load_config.h"

#include <cerrno>
#include <system_error>

#include "config/config_decode.h"
#include "config/config_search.h"
#include "base/read_file.h"

namespace sorlen::config {

namespace {

constexpr std::string_view kReadError = "error reading config file";

}  // namespace

base::Result<std::shared_ptr<const Config>> LoadConfigUncached(std::string_view path) {
  auto file = FindConfigFile(SearchFolders(path));
  if (!file) return base::Wrap(file.error(), kReadError);
  auto content = base::ReadWholeFile(*file);
  if (!content) return base::Wrap(content.error(), kReadError);
  auto config = ParseConfig(*content);
  if (!config) return base::Fail(config.error());
  return std::make_shared<const Config>(std::move(*config));
}

base::Result<std::shared_ptr<const Config>> LoadConfig(std::string_view path) {
  // A function-local static is the once-guard: concurrent first callers wait for the one
  // load, and its outcome stays for the life of the process.
  static const base::Result<std::shared_ptr<const Config>> kept = LoadConfigUncached(path);
  return kept;
}

}  // namespace sorlen::config
