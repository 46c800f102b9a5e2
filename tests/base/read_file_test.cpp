/*
 * Checks that ReadWholeFile returns a file's bytes unchanged, and that its errors name the failed
 * step, the path and the system's reason.
 */
#include "base/read_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_env.h"

namespace sorlen::base {
namespace {

TEST(ReadFileTest, ReadsEveryByte) {
  sorlen::testing::TempDir dir;
  std::string bytes(70000, '\0');  // more than one buffer, with NULs and high bytes
  // As 7 and 256 share no factor, each run of 256 bytes holds every byte value once.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
  sorlen::testing::WriteFile(dir.Path() / "data.bin", bytes);
  sorlen::testing::WriteFile(dir.Path() / "empty", "");

  auto read = ReadWholeFile(dir.Path() / "data.bin");
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(*read, bytes);
  // An empty file is a success with an empty string, not an error.
  auto empty = ReadWholeFile(dir.Path() / "empty");
  ASSERT_TRUE(empty) << empty.error().Message();
  EXPECT_EQ(*empty, "");
}

TEST(ReadFileTest, MissingFileAndFolderAreErrors) {
  sorlen::testing::TempDir dir;
  const auto missing = dir.Path() / "missing.pdf";
  auto not_there = ReadWholeFile(missing);
  ASSERT_FALSE(not_there);
  EXPECT_EQ(not_there.error().Message(), "open " + missing.string() + ": No such file or directory");
  auto folder = ReadWholeFile(dir.Path());
  ASSERT_FALSE(folder);
  // A folder can be opened for reading and fails only at the first read, so the message begins
  // with "read" and not "open".
  EXPECT_EQ(folder.error().Message(), "read " + dir.Path().string() + ": Is a directory");
}

}  // namespace
}  // namespace sorlen::base
