#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "domain/storage_service.h"

namespace sorlen::infrastructure::storage {

// Copies of attached files, kept in one folder under the per-user application folder.
// Stored names are plain file names: anything that could reach outside the folder is refused.
class LocalStorageService final : public domain::StorageService {
 public:
  explicit LocalStorageService(std::filesystem::path base_path);

  base::Status Commit(const base::Context& ctx, const std::string& staged_name, const std::string& name) override;
  base::Status Delete(const base::Context& ctx, const std::string& stored_name) override;
  base::Result<std::string> GetFullPath(const std::string& stored_name) override;
  base::Result<std::string> Save(const base::Context& ctx, const std::string& source_path,
                                 const std::string& name) override;
  // The staged copy is readable and writable by its owner only.
  base::Result<std::string> Stage(const base::Context& ctx, const std::string& source_path,
                                  const std::string& name) override;

  const std::filesystem::path& BasePath() const { return base_path_; }

 private:
  base::Result<std::filesystem::path> Resolve(const std::string& stored_name) const;
  std::filesystem::path base_path_;
};

// The folder "Sorlen/<attachment_path>" under the per-user configuration folder (an absolute
// setting is joined under it as well), created when missing with permission bits 0755.
base::Result<std::shared_ptr<LocalStorageService>> NewLocalStorageService(const std::string& attachment_path);
// The same under a given application folder (tests, other platforms).
base::Result<std::shared_ptr<LocalStorageService>> NewLocalStorageServiceIn(const std::filesystem::path& app_dir,
                                                                           const std::string& attachment_path);

}  // namespace sorlen::infrastructure::storage
