#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "infrastructure/persistence/db/arg.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

struct CreateTransactionParams {
  std::string TransactionNumber;
  std::optional<std::string> Description;
  Numeric Amount;
  std::optional<base::Date> TransactionDate;
  std::optional<std::int64_t> AccountID;
  std::optional<std::int64_t> CategoryID;
  std::optional<std::string> AttachmentPath;
  std::optional<std::int64_t> CreatedByID;
  std::optional<std::int64_t> UpdatedByID;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  Numeric Subtotal15;
  Numeric Subtotal0;
  Numeric TaxAmount;
  std::optional<std::int64_t> TaxPayerID;
  std::optional<std::string> RemissionGuide;
  std::optional<std::string> PaymentMethodCode;
  std::optional<std::int64_t> PaymentTerm;
  std::optional<std::string> PaymentTimeUnit;
  std::optional<Numeric> TipAmount;
  std::optional<std::string> PlateNumber;
  std::optional<std::string> OriginalSupplierRuc;
  std::optional<std::string> OriginalReceiptNumber;
  std::optional<Numeric> TotalReimbursementBase;
  std::optional<Numeric> TotalReimbursementTax;
};

struct CreateTransactionRow {
  std::int32_t ID = 0;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

struct UpdateTransactionParams {
  std::optional<std::string> Description;
  std::optional<base::Date> TransactionDate;
  std::optional<std::int64_t> CategoryID;
  std::string TransactionNumber;
  std::optional<std::string> AttachmentPath;
  base::Timestamp UpdatedAt{};
  std::optional<std::int64_t> UpdatedByID;
  std::optional<std::string> RemissionGuide;
  std::optional<std::string> PaymentMethodCode;
  std::optional<std::int64_t> PaymentTerm;
  std::optional<std::string> PaymentTimeUnit;
  std::optional<Numeric> TipAmount;
  std::optional<std::string> PlateNumber;
  std::optional<std::string> OriginalSupplierRuc;
  std::optional<std::string> OriginalReceiptNumber;
  std::optional<Numeric> TotalReimbursementBase;
  std::optional<Numeric> TotalReimbursementTax;
  Numeric Amount;
  Numeric Subtotal15;
  Numeric Subtotal0;
  Numeric TaxAmount;
  std::int64_t ID = 0;
};

struct UpdateTransactionAttachmentParams {
  std::optional<std::string> AttachmentPath;
  base::Timestamp UpdatedAt{};
  std::int64_t ID = 0;
};

struct GetCategoryInfoRow {
  std::string Name;
  std::string Type;
};

struct GetOpposingCategoryRow {
  std::int32_t ID = 0;
  std::string Name;
};

struct GetOriginalTransactionVoidDataRow {
  std::optional<std::int32_t> CategoryID;
  std::optional<base::Date> TransactionDate;
  bool IsVoided = false;
  std::optional<std::int32_t> VoidsTransactionID;
};

struct GetTransactionForVoidingRow {
  std::int32_t ID = 0;
  std::string TransactionNumber;
  base::Date TransactionDate;
  std::optional<std::string> Description;
  base::Decimal Amount;
  std::optional<std::int32_t> AccountID;
  bool IsVoided = false;
  std::optional<std::int32_t> VoidedByTransactionID;
  std::optional<std::int32_t> VoidsTransactionID;
  base::Decimal Subtotal15;
  base::Decimal Subtotal0;
  base::Decimal TaxAmount;
  std::optional<std::int32_t> TaxPayerID;
  std::string CategoryType;
};

struct GetTransactionStateForUpdateRow {
  std::int32_t ID = 0;
  bool IsVoided = false;
  std::optional<std::int32_t> VoidsTransactionID;
  std::string CategoryName;  // empty without category
  std::string CategoryType;
};

struct MarkTransactionAsVoidedParams {
  std::optional<std::int64_t> VoidedByTransactionID;
  std::optional<std::int64_t> UpdatedByID;
  std::int64_t ID = 0;
};

struct SetTransactionVoidsIDParams {
  std::optional<std::int64_t> VoidsTransactionID;
  std::int64_t ID = 0;
};

// Statements that write `transactions`, number them and void them, with the look-ups of
// categories and receipts they need.
class TransactionsQueries : public QueryFamily {
 public:
  base::Result<CreateTransactionRow> CreateTransaction(const base::Context& ctx,
                                                       const CreateTransactionParams& arg) const;
  base::Result<CommandTag> DeleteTransactionByID(const base::Context& ctx, std::int64_t id) const;
  base::Status DeleteElectronicReceiptsByTransactionID(const base::Context& ctx, std::int64_t transaction_id) const;
  base::Result<GetCategoryInfoRow> GetCategoryInfo(const base::Context& ctx, std::int64_t id) const;
  // How many transactions are dated in the month ("YYYYMM"), plus one.
  base::Result<std::int32_t> GetCountByDatePart(const base::Context& ctx, const std::string& month) const;
  // A voiding category ("Anular Transacción ...") of the type.
  base::Result<GetOpposingCategoryRow> GetOpposingCategory(const base::Context& ctx,
                                                           const std::string& category_type) const;
  // Locks the row until the enclosing database transaction ends, so no void slips in
  // between reading these values and updating the row.
  base::Result<GetOriginalTransactionVoidDataRow> GetOriginalTransactionVoidData(const base::Context& ctx,
                                                                                 std::int64_t id) const;
  // The statuses of a transaction's receipts, their rows locked until the enclosing database
  // transaction ends.
  base::Result<std::vector<std::string>> GetReceiptStatusesForUpdate(const base::Context& ctx,
                                                                     std::int64_t transaction_id) const;
  // The row and its category's row stay locked until the enclosing database transaction ends;
  // a transaction without category is not found.
  base::Result<GetTransactionForVoidingRow> GetTransactionForVoiding(const base::Context& ctx,
                                                                     std::int64_t id) const;
  // Whether the transaction is voided, what it voids and its category; its row (not the
  // category's) stays locked until the enclosing database transaction ends.
  base::Result<GetTransactionStateForUpdateRow> GetTransactionStateForUpdate(const base::Context& ctx,
                                                                             std::int64_t id) const;
  // Holds the numbering of a month ("YYYYMM", every prefix) until the enclosing database
  // transaction ends.
  base::Status LockTransactionNumbering(const base::Context& ctx, const std::string& month) const;
  base::Status MarkTransactionAsVoided(const base::Context& ctx, const MarkTransactionAsVoidedParams& arg) const;
  base::Status RevertTransactionVoidStatus(const base::Context& ctx, std::int64_t id) const;
  base::Status SetTransactionVoidsID(const base::Context& ctx, const SetTransactionVoidsIDParams& arg) const;
  base::Result<bool> TransactionNumberExists(const base::Context& ctx, const std::string& number) const;
  base::Status UpdateTransaction(const base::Context& ctx, const UpdateTransactionParams& arg) const;
  base::Status UpdateTransactionAttachment(const base::Context& ctx,
                                           const UpdateTransactionAttachmentParams& arg) const;
  // Names the row just created as its database transaction's witness: found by its id and its
  // creation instant, which no later row shares even when a crash hands the id out again.
  void WitnessCreatedTransaction(const CreateTransactionRow& created) const;
};

}  // namespace sorlen::infrastructure::persistence::db
