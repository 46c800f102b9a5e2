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

  // Inserts without a message; writes the ID and both timestamps back.
  virtual base::Status Create(const base::Context& ctx, ElectronicReceipt& receipt) = 0;
  // The pending receipts of the last two days, newest first.
  virtual base::Result<std::vector<ReceiptSummary>> FindPendingReceipts(const base::Context& ctx) = 0;
  virtual base::Result<ElectronicReceipt> GetByAccessKey(const base::Context& ctx, const std::string& access_key,
                                                         const ElectronicReceiptOptions& options) = 0;
  // The transaction's newest receipt by creation time (the one its reads show), complete
  // with document and message; nothing when it has none.
  virtual base::Result<std::optional<ElectronicReceipt>> GetLatestByTransactionID(const base::Context& ctx,
                                                                                  std::int64_t transaction_id) = 0;
  // Rewrites the row with the receipt's ID (its CreatedAt included).
  virtual base::Status Update(const base::Context& ctx, const ElectronicReceipt& receipt) = 0;
  virtual base::Status UpdateEmailSent(const base::Context& ctx, const std::string& access_key, bool sent) = 0;
  virtual base::Status UpdateStatus(const base::Context& ctx, const std::string& access_key,
                                    const std::string& status, const std::string& message,
                                    const std::optional<base::Timestamp>& authorization_date) = 0;
  virtual base::Status UpdateTaxPayerID(const base::Context& ctx, const std::string& access_key,
                                        std::int64_t tax_payer_id) = 0;
  virtual base::Status UpdateXML(const base::Context& ctx, const std::string& access_key,
                                 const std::string& xml_content) = 0;
};

}  // namespace sorlen::domain
