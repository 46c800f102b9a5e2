/*
 * Declares the database-backed form of domain::ElectronicReceiptRepository, so callers can work
 * against the interface without knowing the statements. A receipt enters through Create, which
 * gives it an ID. Later changes pick it by ID, by access key, or by access key together with the
 * transaction, depending on the method. The two lookups that may normally find nothing return an
 * optional inside the Result.
 */
#pragma once

#include <memory>

#include "domain/electronic_receipt_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// Receipts sent to the tax authority. Driver errors come back unchanged, without words of
// its own; an update that matches no row is no error.
class ElectronicReceiptRepositoryImpl final : public domain::ElectronicReceiptRepository {
 public:
  // Both arguments are taken by value and moved in. The shared pointer keeps the pool alive at
  // least as long as this repository, even if the caller drops its own.
  ElectronicReceiptRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Status Create(const base::Context& ctx, domain::ElectronicReceipt& receipt) override;
  base::Result<std::vector<domain::ReceiptSummary>> FindPendingReceipts(const base::Context& ctx) override;
  base::Result<domain::ElectronicReceipt> GetByAccessKey(const base::Context& ctx, const std::string& access_key,
                                                         const domain::ElectronicReceiptOptions& options) override;
  base::Result<std::optional<domain::ElectronicReceipt>> GetLatestByTransactionID(const base::Context& ctx,
                                                                                  std::int64_t transaction_id) override;
  base::Result<std::optional<domain::ElectronicReceipt>> LockByTransactionAndKey(
      const base::Context& ctx, std::int64_t transaction_id, const std::string& access_key) override;
  base::Result<std::vector<std::string>> FindSetAsideAuthorizedKeys(const base::Context& ctx,
                                                                    std::int64_t transaction_id) override;
  base::Status ClaimSending(const base::Context& ctx, std::int64_t receipt_id, base::Timestamp at) override;
  base::Result<bool> RecordAnswer(const base::Context& ctx, std::int64_t transaction_id, const std::string& access_key,
                                  const std::string& status, const std::string& message,
                                  const std::optional<base::Timestamp>& authorization_date) override;
  base::Result<bool> RecordAuthorization(const base::Context& ctx, std::int64_t transaction_id,
                                         const std::string& access_key, const std::string& copy,
                                         const std::string& message,
                                         const std::optional<base::Timestamp>& authorization_date) override;
  // The receipt is const, so the new update time goes to the database only; the caller's UpdatedAt
  // is out of date after a successful call.
  base::Status Update(const base::Context& ctx, const domain::ElectronicReceipt& receipt) override;
  base::Status UpdateEmailSent(const base::Context& ctx, const std::string& access_key, bool sent) override;
  base::Status UpdateTaxPayerID(const base::Context& ctx, const std::string& access_key,
                                std::int64_t tax_payer_id) override;
  base::Status UpdateXML(const base::Context& ctx, const std::string& access_key,
                         const std::string& xml_content) override;

 private:
  std::shared_ptr<database::Pool> pool_;  // held like every repository's; statements go through queries_
  // Declared after pool_ and therefore destroyed before it, since members go in reverse order;
  // keep this order so that the pool outlasts the queries.
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
