#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/context.h"
#include "base/error.h"
#include "domain/storage_service.h"

namespace sorlen::application::service {

// "tx-<id>-<file name>", the stored name of the file at `path` attached to transaction `id`.
// Both "/" and "\" end a folder, so paths written on either system give their file name.
std::string AttachmentName(std::int64_t transaction_id, std::string_view path);

// Whether an update's attachment text is a file the user chose: a path with a folder part that
// exists. A bare name is a stored name and is never looked up on disk, where the working folder
// could hold a file of any name.
bool IsChosenFile(std::string_view attachment);

// A copy of a chosen file kept under a temporary name in the storage until the database
// transaction that names it has committed; a failure discards it and leaves the file it would
// replace untouched.
class PendingAttachment {
 public:
  // Copies `source_path` in; `name` is the stored name it will take.
  static base::Result<PendingAttachment> Stage(domain::StorageService& storage, const base::Context& ctx,
                                               const std::string& source_path, std::string name);

  const std::string& Name() const { return name_; }
  // Moves the copy into place under its stored name; on failure the copy is removed.
  base::Status Commit(const base::Context& ctx);
  // Removes the copy; a failure to remove it changes nothing for the caller.
  void Discard(const base::Context& ctx);

 private:
  PendingAttachment(domain::StorageService& storage, std::string staged, std::string name)
      : storage_(&storage), staged_(std::move(staged)), name_(std::move(name)) {}

  domain::StorageService* storage_;
  std::string staged_;
  std::string name_;
};

}  // namespace sorlen::application::service
