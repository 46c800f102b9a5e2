/*
 * Tests LocalStorageService on real folders under a temporary root. The fixture puts the store at
 * Sorlen/adjuntos and a source file beside it, so that a file written in the wrong place can be
 * found. Direct use goes through Save, GetFullPath and Delete; in the two-step path, Stage copies
 * under a temporary name and Commit moves that copy over the final one. The StorageSetupTest cases
 * build stores of their own to check how the base folder is derived and which permission bits
 * folders and files get.
 */
#include "infrastructure/storage/local_storage_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/test_env.h"

namespace sorlen::infrastructure::storage {
namespace {

namespace fs = std::filesystem;
using sorlen::testing::ReadFile;
using sorlen::testing::TempDir;
using sorlen::testing::WriteFile;

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = NewLocalStorageServiceIn(root_.Path() / "Sorlen", "adjuntos");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use storage_
    // without a null check.
    ASSERT_TRUE(made.has_value()) << made.error().Message();
    storage_ = *made;
    source_ = root_.Path() / "source" / "factura escaneada.pdf";
    // The explicit length carries the content past the inner NUL: 8 + 1 + 6 + 2 + 6 = 23 bytes,
    // and the literal's closing NUL as the 24th. A copy that handled it as text would come out
    // different.
    WriteFile(source_, std::string("%PDF-1.4\0binary\xff\xfe bytes", 24));
  }

  // Every file under the temporary root except the source folder.
  std::vector<fs::path> FilesOutsideBase() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_.Path())) {
      if (!entry.is_regular_file()) continue;
      const auto rel = entry.path().lexically_relative(root_.Path()).string();
      // rfind at position 0 is a prefix test. Besides the source folder it leaves out the
      // attachment folder: "Sorlen/adjuntos/a.pdf" is passed over, while "Sorlen/a.pdf" is
      // reported.
      if (rel.rfind("source/", 0) == 0 || rel.rfind("Sorlen/adjuntos/", 0) == 0) continue;
      found.push_back(entry.path());
    }
    return found;
  }

  // Declared before storage_, so it is destroyed after it and the folder outlasts the service.
  TempDir root_;
  std::shared_ptr<LocalStorageService> storage_;
  fs::path source_;
  base::Context ctx_;
};

TEST_F(StorageTest, SavedBytesAreIdentical) {
  auto saved = storage_->Save(ctx_, source_.string(), "tx-7-factura escaneada.pdf");
  ASSERT_TRUE(saved.has_value()) << saved.error().Message();
  // Save gives back the bare stored name and no path; GetFullPath turns that name into one.
  EXPECT_EQ(*saved, "tx-7-factura escaneada.pdf");
  const auto full = storage_->GetFullPath(*saved);
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(fs::path(*full), root_.Path() / "Sorlen" / "adjuntos" / "tx-7-factura escaneada.pdf");
  EXPECT_EQ(ReadFile(*full), ReadFile(source_));
}

TEST_F(StorageTest, SavingOverAnExistingNameReplacesItsContent) {
  // The old content has 25 bytes and the new one 3, so a copy that did not truncate would leave a
  // visible tail.
  WriteFile(storage_->BasePath() / "tx-1-a.txt", "a much longer old content");
  WriteFile(source_, "new");
  ASSERT_TRUE(storage_->Save(ctx_, source_.string(), "tx-1-a.txt").has_value());
  EXPECT_EQ(ReadFile(storage_->BasePath() / "tx-1-a.txt"), "new");
}

TEST_F(StorageTest, SavingAStoredCopyOntoItselfKeepsItsContent) {
  WriteFile(storage_->BasePath() / "tx-2-b.txt", "keep me");
  const auto path = (storage_->BasePath() / "tx-2-b.txt").string();
  // Source and destination are one file here. Truncating the destination before reading the source
  // would empty it.
  ASSERT_TRUE(storage_->Save(ctx_, path, "tx-2-b.txt").has_value());
  EXPECT_EQ(ReadFile(path), "keep me");
}

TEST_F(StorageTest, UnsafeNamesAreRefusedAndNothingIsWrittenOutside) {
  // Backslash and colon are ordinary characters in a POSIX file name, yet they are refused as
  // well. The last name needs its length of 3, or it would be the plain name "a".
  const std::string refused[] = {"", ".", "..", "../evil.txt", "sub/evil.txt", "..\\evil.txt", "C:evil.txt",
                                 "/tmp/evil.txt", std::string("a\0b", 3)};
  for (const auto& name : refused) {
    auto saved = storage_->Save(ctx_, source_.string(), name);
    ASSERT_FALSE(saved.has_value()) << name;
    EXPECT_TRUE(saved.error().Is(base::ErrorKind::InvalidInput)) << name;
    // All three calls must refuse the name, or one turned down by Save could still be used through
    // another.
    EXPECT_FALSE(storage_->GetFullPath(name).has_value()) << name;
    EXPECT_FALSE(storage_->Delete(ctx_, name).has_value()) << name;
  }
  EXPECT_TRUE(FilesOutsideBase().empty());
  EXPECT_TRUE(fs::exists(source_));
}

TEST_F(StorageTest, LinkInsideTheFolderCannotLeadOutside) {
  const fs::path outside = root_.Path() / "outside.txt";
  WriteFile(outside, "precious");
  // The link has a plain name, so the refusal must come from what the name refers to. A Save that
  // followed the link would overwrite outside.txt.
  fs::create_symlink(outside, storage_->BasePath() / "tx-3-link.txt");
  EXPECT_FALSE(storage_->Save(ctx_, source_.string(), "tx-3-link.txt").has_value());
  EXPECT_FALSE(storage_->Delete(ctx_, "tx-3-link.txt").has_value());
  EXPECT_EQ(ReadFile(outside), "precious");
}

TEST_F(StorageTest, DeleteRemovesAndMissingNameIsSuccess) {
  ASSERT_TRUE(storage_->Save(ctx_, source_.string(), "tx-4-c.pdf").has_value());
  ASSERT_TRUE(storage_->Delete(ctx_, "tx-4-c.pdf").has_value());
  EXPECT_FALSE(fs::exists(storage_->BasePath() / "tx-4-c.pdf"));
  // A name without a file counts as deleted, so repeating a delete is no error.
  EXPECT_TRUE(storage_->Delete(ctx_, "never-stored.pdf").has_value());
}

TEST_F(StorageTest, GetFullPathDoesNotLookAtTheDisk) {
  // Nothing was saved under this name: the path is built from the name alone, and getting one does
  // not prove that the file exists.
  auto full = storage_->GetFullPath("tx-99-missing.pdf");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(fs::path(*full), storage_->BasePath() / "tx-99-missing.pdf");
}

TEST_F(StorageTest, SaveErrorsNameTheFailedStep) {
  auto missing = storage_->Save(ctx_, (root_.Path() / "nope.pdf").string(), "tx-5-x.pdf");
  ASSERT_FALSE(missing.has_value());
  // rfind at position 0 returns 0 only if the message begins with this text, which leaves the rest
  // of it open.
  EXPECT_EQ(missing.error().Message().rfind("failed to open source file: ", 0), 0u) << missing.error().Message();

  if (geteuid() != 0) {  // root writes into read-only folders anyway
    fs::permissions(storage_->BasePath(), fs::perms::owner_read | fs::perms::owner_exec);
    auto readonly = storage_->Save(ctx_, source_.string(), "tx-6-x.pdf");
    // The rights come back before the assertions: a failed ASSERT returns at once and would leave
    // a folder that cannot be emptied.
    fs::permissions(storage_->BasePath(), fs::perms::owner_all);
    ASSERT_FALSE(readonly.has_value());
    EXPECT_EQ(readonly.error().Message().rfind("failed to create destination file: ", 0), 0u);
  }
}

TEST_F(StorageTest, StagedCopyReplacesTheStoredFileOnlyWhenCommitted) {
  WriteFile(storage_->BasePath() / "tx-8-factura.pdf", "old attachment");
  // Stage puts a full copy into the base folder under a name of its own and returns that name,
  // which Commit or Delete takes later.
  auto staged = storage_->Stage(ctx_, source_.string(), "tx-8-factura.pdf");
  ASSERT_TRUE(staged.has_value()) << staged.error().Message();
  EXPECT_NE(*staged, "tx-8-factura.pdf");
  EXPECT_EQ(staged->rfind(".staged-", 0), 0u) << *staged;
  EXPECT_EQ(ReadFile(storage_->BasePath() / *staged), ReadFile(source_));
  EXPECT_EQ(ReadFile(storage_->BasePath() / "tx-8-factura.pdf"), "old attachment");

  ASSERT_TRUE(storage_->Commit(ctx_, *staged, "tx-8-factura.pdf").has_value());
  EXPECT_EQ(ReadFile(storage_->BasePath() / "tx-8-factura.pdf"), ReadFile(source_));
  // The staged name has to be gone, as a commit that copied would leave a second file behind.
  EXPECT_FALSE(fs::exists(storage_->BasePath() / *staged));
}

TEST_F(StorageTest, DeletingAStagedCopyKeepsTheStoredFile) {
  WriteFile(storage_->BasePath() / "tx-9-a.pdf", "old attachment");
  auto first = storage_->Stage(ctx_, source_.string(), "tx-9-a.pdf");
  // Two copies staged for one target need different names, or the second would overwrite the first
  // before either is committed.
  auto second = storage_->Stage(ctx_, source_.string(), "tx-9-a.pdf");
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_NE(*first, *second);
  ASSERT_TRUE(storage_->Delete(ctx_, *first).has_value());
  ASSERT_TRUE(storage_->Delete(ctx_, *second).has_value());
  EXPECT_EQ(ReadFile(storage_->BasePath() / "tx-9-a.pdf"), "old attachment");
  // Counts what is left in the folder: just tx-9-a.pdf, so neither a staged copy nor a helper file
  // stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(storage_->BasePath()), fs::directory_iterator()), 1);
}

TEST_F(StorageTest, StagingRefusesBadNamesAndFailedCopiesLeaveNothing) {
  struct Case {
    const char* what;
    fs::path source;
    std::string name;
    const char* want_prefix;
  };
  // On Linux a folder can be opened for reading but not read, so the last row passes the open step
  // and fails while copying, when a partly made copy may already exist. The drive row has its
  // colon in the middle of the name, so looking at the second character would not be enough.
  const Case cases[] = {
      {"name with a folder", source_, "../tx-1-x.pdf", "invalid attachment name "},
      {"name with a drive", source_, "tx-1-C:x.pdf", "invalid attachment name "},
      {"empty name", source_, "", "invalid attachment name "},
      {"missing source", root_.Path() / "nope.pdf", "tx-1-x.pdf", "failed to open source file: "},
      {"unreadable source", root_.Path() / "source", "tx-1-x.pdf", "failed to copy file: "},
  };
  for (const auto& c : cases) {
    auto staged = storage_->Stage(ctx_, c.source.string(), c.name);
    ASSERT_FALSE(staged.has_value()) << c.what;
    EXPECT_EQ(staged.error().Message().rfind(c.want_prefix, 0), 0u) << c.what << ": " << staged.error().Message();
    // Looked at in each round, so a leftover is tied to the row that caused it.
    EXPECT_TRUE(fs::is_empty(storage_->BasePath())) << c.what;
  }
  EXPECT_TRUE(FilesOutsideBase().empty());
}

TEST_F(StorageTest, CommitAcceptsOnlyPlainNames) {
  auto staged = storage_->Stage(ctx_, source_.string(), "tx-10-a.pdf");
  ASSERT_TRUE(staged.has_value());
  for (const std::string name : {"../tx-10-a.pdf", "sub/tx-10-a.pdf", "..", ""}) {
    EXPECT_FALSE(storage_->Commit(ctx_, *staged, name).has_value()) << name;
    // The bad name is also tried as the staged name, since either end of the move could lead out
    // of the folder.
    EXPECT_FALSE(storage_->Commit(ctx_, name, "tx-10-a.pdf").has_value()) << name;
  }
  // Refused commits leave the staged copy where it is, so it can still be committed or deleted.
  EXPECT_TRUE(fs::exists(storage_->BasePath() / *staged));
  EXPECT_TRUE(FilesOutsideBase().empty());

  // This name is plain and passes the name check; the move itself fails, hence the other message.
  auto missing = storage_->Commit(ctx_, ".staged-never", "tx-10-a.pdf");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().Message(), "no se pudo mover el adjunto a su lugar: la carpeta o el archivo no existe");
}

TEST(StorageSetupTest, EmptyAttachmentPathUsesTheAppFolderAndFolderIsCreated) {
  TempDir root;
  auto storage = NewLocalStorageServiceIn(root.Path() / "Sorlen", "");
  ASSERT_TRUE(storage.has_value());
  // Appending an empty path adds a trailing separator, so the expected base is ".../Sorlen/". Path
  // comparison counts that as different from ".../Sorlen".
  EXPECT_EQ((*storage)->BasePath(), (root.Path() / "Sorlen").lexically_normal() / "");
  EXPECT_TRUE(fs::is_directory(root.Path() / "Sorlen"));

  // A regular file on the way makes it impossible to create a folder below it.
  WriteFile(root.Path() / "blocker", "a file where a folder should be");
  auto blocked = NewLocalStorageServiceIn(root.Path() / "blocker", "adjuntos");
  ASSERT_FALSE(blocked.has_value());
  EXPECT_EQ(blocked.error().Message().rfind("failed to create storage directory: ", 0), 0u);
}

TEST(StorageSetupTest, TheSettingIsJoinedUnderTheAppFolder) {
  struct Case {
    const char* setting;
    const char* want;  // under the app folder
  };
  // Appending an absolute path with operator/ would replace the app folder, so leading slashes
  // must go first: "/srv/adjuntos" ends up as "Sorlen/srv/adjuntos". Normalising turns
  // "docs/./2026//" into "docs/2026/" and keeps one trailing separator.
  const Case kCases[] = {
      {"adjuntos", "adjuntos"},
      {"/srv/adjuntos", "srv/adjuntos"},
      {"//adjuntos/", "adjuntos/"},
      {"docs/./2026//", "docs/2026/"},
  };
  for (const auto& c : kCases) {
    TempDir root;
    auto storage = NewLocalStorageServiceIn(root.Path() / "Sorlen", c.setting);
    ASSERT_TRUE(storage.has_value()) << c.setting << ": " << storage.error().Message();
    const fs::path want = (root.Path() / "Sorlen" / c.want).lexically_normal();
    EXPECT_EQ((*storage)->BasePath(), want) << c.setting;
    EXPECT_TRUE(fs::is_directory(want)) << c.setting;
  }
}

TEST(StorageSetupTest, CreatedFoldersAreTheOwnersOnly) {
  TempDir root;
  // No umask in the way: the bits asked for are the bits given.
  const mode_t umask_before = ::umask(0);
  auto storage = NewLocalStorageServiceIn(root.Path() / "Sorlen", "adjuntos/2026");
  ::umask(umask_before);
  // Stands after the umask is back: the mask belongs to the whole process, and a failed ASSERT
  // leaves the test at once.
  ASSERT_TRUE(storage.has_value()) << storage.error().Message();
  // The outer folders are created by the same call, so their bits count as much as those of the
  // last one.
  for (const fs::path& folder : {root.Path() / "Sorlen", root.Path() / "Sorlen" / "adjuntos",
                                 root.Path() / "Sorlen" / "adjuntos" / "2026"}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
    // The mask 07777 drops the file type from st_mode and keeps the permission bits with setuid,
    // setgid and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }
}

TEST(StorageSetupTest, FilesAndTheFolderOfAnEarlierVersionAreTightened) {
  TempDir root;
  const fs::path folder = root.Path() / "Sorlen" / "adjuntos";
  // Sets up a folder and a file that other users can read. The modes are given by chmod, so the
  // umask has no say in them.
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  { std::ofstream(folder / "tx-1-factura.pdf") << "%PDF"; }
  ::chmod((folder / "tx-1-factura.pdf").c_str(), 0644);
  const mode_t umask_before = ::umask(0);
  auto storage = NewLocalStorageServiceIn(root.Path() / "Sorlen", "adjuntos");
  ASSERT_TRUE(storage.has_value()) << storage.error().Message();
  TempDir source_dir;
  { std::ofstream(source_dir.Path() / "recibo.pdf") << "%PDF"; }
  auto saved = (*storage)->Save(base::Context::Background(), (source_dir.Path() / "recibo.pdf").string(), "tx-2-recibo.pdf");
  ::umask(umask_before);
  ASSERT_TRUE(saved.has_value()) << saved.error().Message();
  // The old file is not saved again, so its 0600 must come from opening the store. The new one is
  // written with the umask at 0, so its 0600 must come from the service.
  const struct {
    fs::path path;
    mode_t mode;
  } kCases[] = {{folder, 0700}, {folder / "tx-1-factura.pdf", 0600}, {folder / "tx-2-recibo.pdf", 0600}};
  for (const auto& c : kCases) {
    struct stat info {};
    ASSERT_EQ(::stat(c.path.c_str(), &info), 0) << c.path;
    EXPECT_EQ(info.st_mode & 07777, c.mode) << c.path;
  }
}

TEST(StorageSetupTest, UsesThePerUserFolder) {
  TempDir root;
  // Set before the store is made, so the per-user folder resolves to the temporary root and not to
  // the real one.
  sorlen::testing::ScopedEnv xdg("XDG_CONFIG_HOME", root.Path().string());
  auto storage = NewLocalStorageService("adjuntos");
  ASSERT_TRUE(storage.has_value()) << storage.error().Message();
  EXPECT_EQ((*storage)->BasePath(), root.Path() / "Sorlen" / "adjuntos");
}

}  // namespace
}  // namespace sorlen::infrastructure::storage
