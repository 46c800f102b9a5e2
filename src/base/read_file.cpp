/*
 * Reads a file in blocks into one string and reports a failed open or read with the path and the
 * system's reason.
 */
#include "base/read_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace sorlen::base {

namespace {

std::string Reason(int code) { return std::error_code(code, std::generic_category()).message(); }

}  // namespace

Result<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return Fail("open " + path.string() + ": " + Reason(errno));
  std::string bytes;
  char buffer[16384];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  // fread returns 0 both at the end and on failure, so only ferror tells them apart. After a
  // failure the bytes already read are discarded.
  if (std::ferror(file.get()) != 0) return Fail("read " + path.string() + ": " + Reason(errno));
  return bytes;
}

}  // namespace sorlen::base
