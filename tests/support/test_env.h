#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sorlen::testing {

// The build tree's test-output folder, where tests leave documents for people and
// outside tools to inspect. Created on first use.
std::filesystem::path TestOutputDir();

// A fresh private folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets (or with nothing, unsets) an environment variable for the object's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Runs code in another working directory for the object's lifetime.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& path);
  ~ScopedCwd();
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::filesystem::path previous_;
};

std::string ReadFile(const std::filesystem::path& path);
// The names in a folder, hidden ones included, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& dir);
void WriteFile(const std::filesystem::path& path, const std::string& content);

}  // namespace sorlen::testing
