#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "domain/electronic_receipt.h"
#include "domain/options.h"
#include "domain/read_models.h"

namespace sorlen::domain {

class ElectronicReceiptRepository {
 public:
  virtual ~ElectronicReceiptRepository() = default;

  // Inserts without a message, set aside or not; writes the ID and both timestamps back.
  virtual base::Status Create(const base::Context& ctx, ElectronicReceipt& receipt) = 0;
  // The pending receipts of the last two days, newest first.
  virtual base::Result<std::vector<ReceiptSummary>> FindPendingReceipts(const base::Context& ctx) = 0;
  virtual base::Result<ElectronicReceipt> GetByAccessKey(const base::Context& ctx, const std::string& access_key,
                                                         const ElectronicReceiptOptions& options) = 0;
  // The transaction's receipt (the one not set aside, which its reads show), complete with
  // document and message; nothing when it has none.
  virtual base::Result<std::optional<ElectronicReceipt>> GetLatestByTransactionID(const base::Context& ctx,
                                                                                  std::int64_t transaction_id) = 0;
  // The transaction's receipt of `access_key`, set aside or not, locked until the database
  // transaction ends; nothing when the transaction holds no such key.
  virtual base::Result<std::optional<ElectronicReceipt>> LockByTransactionAndKey(const base::Context& ctx,
                                                                                 std::int64_t transaction_id,
                                                                                 const std::string& access_key) = 0;
  // The keys of the transaction's set-aside authorized receipts, oldest first.
  virtual base::Result<std::vector<std::string>> FindSetAsideAuthorizedKeys(const base::Context& ctx,
                                                                            std::int64_t transaction_id) = 0;
  // Records that the receipt's document is handed to the authority again at `at`.
  virtual base::Status ClaimSending(const base::Context& ctx, std::int64_t receipt_id, base::Timestamp at) = 0;
  // Records an answer on the transaction's receipt of `access_key`, unless it is authorized:
  // nothing takes an authorized receipt back or rewrites its date. True when a row changed.
  virtual base::Result<bool> RecordAnswer(const base::Context& ctx, std::int64_t transaction_id,
                                          const std::string& access_key, const std::string& status,
                                          const std::string& message,
                                          const std::optional<base::Timestamp>& authorization_date) = 0;
  // Marks the transaction's receipt of `access_key` "AUTORIZADO" with the authority's copy
  // (an empty one keeps the stored document), unless it already is. True only for the write
  // that authorized it.
  virtual base::Result<bool> RecordAuthorization(const base::Context& ctx, std::int64_t transaction_id,
                                                 const std::string& access_key, const std::string& copy,
                                                 const std::string& message,
                                                 const std::optional<base::Timestamp>& authorization_date) = 0;
  // Rewrites the row with the receipt's ID (its CreatedAt and LastSentAt included).
  virtual base::Status Update(const base::Context& ctx, const ElectronicReceipt& receipt) = 0;
  virtual base::Status UpdateEmailSent(const base::Context& ctx, const std::string& access_key, bool sent) = 0;
  virtual base::Status UpdateTaxPayerID(const base::Context& ctx, const std::string& access_key,
                                        std::int64_t tax_payer_id) = 0;
  virtual base::Status UpdateXML(const base::Context& ctx, const std::string& access_key,
                                 const std::string& xml_content) = 0;
};

}  // namespace sorlen::domain
