/*
 * Gives tests their files, folders, environment variables and working directory. The scoped types
 * change process-wide or disk state in the constructor and undo it in the destructor, so nested
 * ones must end in reverse order.
 */
#include "support/test_env.h"

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sorlen::testing {

namespace fs = std::filesystem;

fs::path TestOutputDir() {
  const char* configured = std::getenv("SORLEN_TEST_OUTPUT");
  // A variable set to nothing counts as unset.
  fs::path dir = configured != nullptr && *configured != '\0' ? fs::path(configured) : fs::current_path() / "test-output";
  fs::create_directories(dir);
  return dir;
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "sorlen-test.XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so the pattern holds the real name
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken away the folder's permissions, which would stop the removal. Errors are
  // dropped because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied, since setenv may invalidate the pointer.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedCwd::ScopedCwd(const fs::path& path) : previous_(fs::current_path()) { fs::current_path(path); }
ScopedCwd::~ScopedCwd() { fs::current_path(previous_); }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // A file that cannot be opened reads as an empty string.
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace sorlen::testing
