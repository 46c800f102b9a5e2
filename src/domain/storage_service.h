#pragma once

#include <string>

#include "base/context.h"
#include "base/error.h"

namespace sorlen::domain {

// The attachment folder. Stored names are plain file names inside it.
class StorageService {
 public:
  virtual ~StorageService() = default;

  // Moves a staged copy into place under `name`, replacing a file of that name in one step.
  // Its failure is said in Spanish: it comes after the caller's commit and is shown as is.
  virtual base::Status Commit(const base::Context& ctx, const std::string& staged_name, const std::string& name) = 0;
  // Removes a stored or staged copy; a name that does not exist is success.
  virtual base::Status Delete(const base::Context& ctx, const std::string& stored_name) = 0;
  virtual base::Result<std::string> GetFullPath(const std::string& stored_name) = 0;
  // Copies the file at `source_path` in under `name` and returns the stored name.
  virtual base::Result<std::string> Save(const base::Context& ctx, const std::string& source_path,
                                         const std::string& name) = 0;
  // Copies the file at `source_path` in under a new temporary name and returns that name,
  // once `name` is known to be one Commit will accept. Nothing stored is touched until the
  // copy is committed, so a caller whose later step fails deletes the staged copy and the
  // file it would have replaced survives.
  virtual base::Result<std::string> Stage(const base::Context& ctx, const std::string& source_path,
                                          const std::string& name) = 0;
};

}  // namespace sorlen::domain
