#pragma once

#include <string>

#include "base/context.h"
#include "base/error.h"

namespace sorlen::domain {

// The attachment folder. Stored names are plain file names inside it.
class StorageService {
 public:
  virtual ~StorageService() = default;

  // Removes a stored copy; a name that does not exist is success.
  virtual base::Status Delete(const base::Context& ctx, const std::string& stored_name) = 0;
  virtual base::Result<std::string> GetFullPath(const std::string& stored_name) = 0;
  // Copies the file at `source_path` in under `name` and returns the stored name.
  virtual base::Result<std::string> Save(const base::Context& ctx, const std::string& source_path,
                                         const std::string& name) = 0;
};

}  // namespace sorlen::domain
