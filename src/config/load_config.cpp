#include "config/load_config.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "config/config_decode.h"
#include "config/config_search.h"

namespace sorlen::config {

namespace {

constexpr std::string_view kReadError = "error reading config file";

base::Result<std::string> ReadWholeFile(const std::filesystem::path& file) {
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    const int code = errno;
    const std::string reason = code != 0 ? std::generic_category().message(code) : "cannot be opened";
    return base::Fail("open " + file.string() + ": " + reason);
  }
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return base::Fail("read " + file.string() + ": input/output error");
  return content;
}

}  // namespace

base::Result<std::shared_ptr<const Config>> LoadConfigUncached(std::string_view path) {
  auto file = FindConfigFile(SearchFolders(path));
  if (!file) return base::Wrap(file.error(), kReadError);
  auto content = ReadWholeFile(*file);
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
