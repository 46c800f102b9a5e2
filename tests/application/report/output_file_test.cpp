/*
 * Checks how OutputFile puts a file in place: Create opens a hidden file beside the target, Write
 * fills it, and Commit moves it to the target's name. Until the move, the target is absent or
 * keeps its former contents. The tests work in a TempDir and list its names, so a leftover hidden
 * file would show up. WriteWholeFile is tested for the same result when the target is a symbolic
 * link.
 */
#include "application/report/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace sorlen::application::report {
namespace {

namespace fs = std::filesystem;
using sorlen::testing::FileNames;
using sorlen::testing::ReadFile;
using sorlen::testing::TempDir;
using sorlen::testing::WriteFile;

TEST(OutputFileTest, NothingIsAtTheTargetUntilTheCommit) {
  TempDir dir;
  const fs::path target = dir.Path() / "cierre.csv";
  auto file = OutputFile::Create(target);
  ASSERT_TRUE(file) << file.error().Message();
  ASSERT_TRUE(file->Write("Reporte Financiero Diario\n"));
  EXPECT_FALSE(fs::exists(target));
  ASSERT_EQ(FileNames(dir.Path()).size(), 1u);
  EXPECT_TRUE(FileNames(dir.Path())[0].starts_with(".")) << "the file being written is hidden";

  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"cierre.csv"});
  EXPECT_EQ(ReadFile(target), "Reporte Financiero Diario\n");
}

TEST(OutputFileTest, AFileDroppedBeforeItsCommitLeavesNothing) {
  TempDir dir;
  WriteFile(dir.Path() / "cierre.csv", "informe anterior");
  {
    // The block ends this object's life without a Commit, and its destructor has to remove the
    // hidden file.
    auto file = OutputFile::Create(dir.Path() / "cierre.csv");
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write("a medias"));
  }
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"cierre.csv"});
  EXPECT_EQ(ReadFile(dir.Path() / "cierre.csv"), "informe anterior");
}

// Everything was written; only moving the file into place fails.
TEST(OutputFileTest, AFailedMoveIntoPlaceRemovesTheWrittenFile) {
  TempDir dir;
  const fs::path target = dir.Path() / "cierre.pdf";
  auto file = OutputFile::Create(target);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->Write("%PDF-1.4"));
  // The folder must appear after Create, which would refuse it, and a file cannot be renamed over
  // a folder.
  fs::create_directories(target / "ocupado");

  auto committed = file->Commit();
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error().Message(),
            "no se pudo guardar el archivo " + target.string() + ": el nombre elegido es una carpeta");
  // The object is still alive here, so the failed Commit itself did the cleaning up.
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"cierre.pdf"});
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(file->Commit().error().Message(), committed.error().Message()) << "a failure stays a failure";
  EXPECT_FALSE(file->Write("más"));
}

TEST(OutputFileTest, ALinkStaysALinkToTheReplacedFile) {
  TempDir dir;
  const fs::path real = dir.Path() / "reportes" / "cierre.csv";
  WriteFile(real, "informe anterior");
  const fs::path link = dir.Path() / "ultimo.csv";
  fs::create_symlink(real, link);

  // Moving a file onto the link's own name would replace the link, so the file has to be put at
  // the path it points to.
  ASSERT_TRUE(WriteWholeFile(link, "nuevo"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "nuevo");
  EXPECT_EQ(FileNames(real.parent_path()), std::vector<std::string>{"cierre.csv"});
}

TEST(OutputFileTest, AFolderAtTheTargetIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  fs::create_directory(dir.Path() / "cierre.csv");
  auto file = OutputFile::Create(dir.Path() / "cierre.csv");
  // Refused by Create, hence the wording about creating rather than the one Commit gives for
  // saving.
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().Message(), "no se pudo crear el archivo " + (dir.Path() / "cierre.csv").string() +
                                        ": el nombre elegido es una carpeta");
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"cierre.csv"});
}

}  // namespace
}  // namespace sorlen::application::report
