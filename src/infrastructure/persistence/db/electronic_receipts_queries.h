/*
 * Declares the values that go into and come out of the statements on electronic receipts, and the
 * class that runs them. Params structs carry named arguments, which the methods place into
 * numbered placeholders; Row structs carry what a read returns. An optional field stands for a
 * column that may be NULL, so an empty one is not the same as an empty text or zero. Ids are given
 * as 64-bit values but read back as 32-bit ones.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/decimal.h"
#include "base/error.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// Arguments of the INSERT. All fields are written as they stand, defaults included, so one left
// unset is stored as 0, false or an empty text and not as a database default.
struct CreateElectronicReceiptParams {
  std::int64_t TransactionID = 0;
  std::int64_t IssuerID = 0;
  std::int64_t TaxPayerID = 0;
  std::string AccessKey;
  std::string ReceiptType;
  std::optional<std::string> XmlContent;
  std::string SriStatus;
  std::optional<std::string> SriMessage;
  std::int64_t Environment = 0;
  bool EmailSent = false;
  // Also decides whether the receipt can be found as pending, since that search compares it with
  // the server's clock.
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  bool SetAside = false;
};

// What the database reports of the new receipt, for the caller to complete its own copy.
struct CreateElectronicReceiptRow {
  std::int32_t ID = 0;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// A row of `electronic_receipts`.
struct ElectronicReceipt {
  std::int32_t ID = 0;
  std::int32_t TransactionID = 0;
  std::int32_t IssuerID = 0;
  std::int32_t TaxPayerID = 0;
  std::string AccessKey;
  std::string ReceiptType;
  std::optional<std::string> XmlContent;
  std::optional<base::Timestamp> AuthorizationDate;
  std::string SriStatus;
  std::optional<std::string> SriMessage;
  std::optional<std::string> RidePath;
  std::int32_t Environment = 0;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  // Empty when the column is NULL, which a caller may want to tell apart from a plain false.
  std::optional<bool> EmailSent;
  // True for a receipt that no longer counts as its movement's current one; it stays readable by
  // key.
  bool SetAside = false;
  // Written by ClaimElectronicReceiptSending, and by UpdateElectronicReceipt, which clears it when
  // given none.
  std::optional<base::Timestamp> LastSentAt;
};
using GetElectronicReceiptByAccessKeyRow = ElectronicReceipt;
using GetLatestElectronicReceiptByTransactionIDRow = ElectronicReceipt;
using LockElectronicReceiptOfMovementRow = ElectronicReceipt;

// A receipt still waiting for a final answer, joined with its movement, client and category. It
// has no ride path, set-aside flag or last sending time, because its select does not read them.
struct FindPendingElectronicReceiptsRow {
  std::int32_t ID = 0;
  std::int32_t TransactionID = 0;
  std::int32_t IssuerID = 0;
  std::int32_t TaxPayerID = 0;
  std::string AccessKey;
  std::string ReceiptType;
  std::optional<std::string> XmlContent;
  std::optional<base::Timestamp> AuthorizationDate;
  std::string SriStatus;
  std::optional<std::string> SriMessage;
  std::int32_t Environment = 0;
  std::optional<bool> EmailSent;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  std::string TransactionNumber;
  std::optional<base::Decimal> Amount;
  // Reads 'CONSUMIDOR FINAL' when there is no matching tax payer or its name is NULL.
  std::string ClientName;
  bool IsVoided = false;
  // The movement voids another one, whereas IsVoided says that it was voided itself.
  bool VoidsAnother = false;
  // Empty, like the type, when the movement has no category.
  std::string CategoryName;
  std::string CategoryType;
};

// The whole changeable part of a receipt. An empty optional stores NULL instead of keeping the old
// value, so start from a row just read and alter what is needed.
struct UpdateElectronicReceiptParams {
  std::string AccessKey;
  std::optional<std::string> XmlContent;
  std::string SriStatus;
  std::optional<std::string> SriMessage;
  std::int64_t Environment = 0;
  std::optional<base::Timestamp> AuthorizationDate;
  base::Timestamp UpdatedAt{};
  std::optional<base::Timestamp> CreatedAt;
  std::optional<std::string> RidePath;
  std::int64_t TaxPayerID = 0;
  std::optional<base::Timestamp> LastSentAt;
  std::int64_t ID = 0;
};

// TransactionID and AccessKey together pick the receipt: a key belonging to another movement
// matches nothing.
struct RecordElectronicReceiptAnswerParams {
  std::string SriStatus;
  std::optional<std::string> SriMessage;
  std::optional<base::Timestamp> AuthorizationDate;
  base::Timestamp UpdatedAt{};
  std::int64_t TransactionID = 0;
  std::string AccessKey;
};

struct RecordElectronicReceiptAuthorizationParams {
  std::optional<std::string> XmlContent;  // the authority's copy; empty keeps the stored document
  std::optional<std::string> SriMessage;
  std::optional<base::Timestamp> AuthorizationDate;
  base::Timestamp UpdatedAt{};
  std::int64_t TransactionID = 0;
  std::string AccessKey;
};

// SentAt becomes both the last sending time and the time of the last update.
struct ClaimElectronicReceiptSendingParams {
  base::Timestamp SentAt{};
  std::int64_t ID = 0;
};

// An empty XmlContent removes the stored document.
struct UpdateElectronicReceiptXMLParams {
  std::optional<std::string> XmlContent;
  base::Timestamp UpdatedAt{};
  std::string AccessKey;
};

struct UpdateElectronicReceiptTaxPayerIDParams {
  std::int64_t TaxPayerID = 0;
  base::Timestamp UpdatedAt{};
  std::string AccessKey;
};

struct UpdateElectronicReceiptEmailSentParams {
  bool EmailSent = false;
  base::Timestamp UpdatedAt{};
  std::string AccessKey;
};

// Statements of `electronic_receipts`.
class ElectronicReceiptsQueries : public QueryFamily {
 public:
  base::Result<CreateElectronicReceiptRow> CreateElectronicReceipt(const base::Context& ctx,
                                                                   const CreateElectronicReceiptParams& arg) const;
  // Newest first, with the higher id first among equal times.
  base::Result<std::vector<FindPendingElectronicReceiptsRow>> FindPendingElectronicReceipts(
      const base::Context& ctx) const;
  base::Result<GetElectronicReceiptByAccessKeyRow> GetElectronicReceiptByAccessKey(const base::Context& ctx,
                                                                                   const std::string& access_key) const;
  base::Result<GetLatestElectronicReceiptByTransactionIDRow> GetLatestElectronicReceiptByTransactionID(
      const base::Context& ctx, std::int64_t transaction_id) const;
  // Call it inside an open transaction and do the dependent writes there too; the lock ends with
  // it.
  base::Result<LockElectronicReceiptOfMovementRow> LockElectronicReceiptOfMovement(const base::Context& ctx,
                                                                                  std::int64_t transaction_id,
                                                                                  const std::string& access_key) const;
  base::Result<std::vector<std::string>> FindSetAsideAuthorizedKeys(const base::Context& ctx,
                                                                    std::int64_t transaction_id) const;
  base::Status ClaimElectronicReceiptSending(const base::Context& ctx,
                                             const ClaimElectronicReceiptSendingParams& arg) const;
  // Look at the count: an already authorized receipt is left alone, which shows as 0 rows and not
  // as an error.
  base::Result<CommandTag> RecordElectronicReceiptAnswer(const base::Context& ctx,
                                                         const RecordElectronicReceiptAnswerParams& arg) const;
  // The one method here that sets the authorized status by itself; the others take the status from
  // the caller or leave it.
  base::Result<CommandTag> RecordElectronicReceiptAuthorization(
      const base::Context& ctx, const RecordElectronicReceiptAuthorizationParams& arg) const;
  // Selects by ID, so the access key itself can be changed, which the methods keyed by it cannot
  // do.
  base::Status UpdateElectronicReceipt(const base::Context& ctx, const UpdateElectronicReceiptParams& arg) const;
  base::Status UpdateElectronicReceiptEmailSent(const base::Context& ctx,
                                                const UpdateElectronicReceiptEmailSentParams& arg) const;
  base::Status UpdateElectronicReceiptTaxPayerID(const base::Context& ctx,
                                                 const UpdateElectronicReceiptTaxPayerIDParams& arg) const;
  base::Status UpdateElectronicReceiptXML(const base::Context& ctx, const UpdateElectronicReceiptXMLParams& arg) const;
};

}  // namespace sorlen::infrastructure::persistence::db
