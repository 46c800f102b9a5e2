/*
 * Names attachments and carries a chosen file through staging: Stage copies it in under a
 * temporary name, then Commit moves it to its stored name or Discard deletes it.
 */
#include "application/service/transaction_attachment.h"

#include <filesystem>
#include <system_error>

namespace sorlen::application::service {

namespace {

constexpr std::string_view kSeparators = "/\\";

}  // namespace

std::string AttachmentName(std::int64_t transaction_id, std::string_view path) {
  // For transaction 7, "C:\docs\a.pdf" has its last separator at index 7 and gives "tx-7-a.pdf"; a
  // path without separators is used whole.
  const auto last = path.find_last_of(kSeparators);
  const std::string_view file_name = last == std::string_view::npos ? path : path.substr(last + 1);
  return "tx-" + std::to_string(transaction_id) + "-" + std::string(file_name);
}

bool IsChosenFile(std::string_view attachment) {
  if (attachment.find_first_of(kSeparators) == std::string_view::npos) return false;
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing.
  return std::filesystem::exists(std::filesystem::path(attachment), ec);
}

base::Result<PendingAttachment> PendingAttachment::Stage(domain::StorageService& storage, const base::Context& ctx,
                                                         const std::string& source_path, std::string name) {
  auto staged = storage.Stage(ctx, source_path, name);
  if (!staged) return std::unexpected(staged.error());
  return PendingAttachment(storage, std::move(*staged), std::move(name));
}

base::Status PendingAttachment::Commit(const base::Context& ctx) {
  auto moved = storage_->Commit(ctx, staged_, name_);
  if (!moved) Discard(ctx);
  return moved;
}

void PendingAttachment::Discard(const base::Context& ctx) { (void)storage_->Delete(ctx, staged_); }

}  // namespace sorlen::application::service
