/*
 * Reads and writes electronic receipts through queries_, translating between database rows and
 * domain records on the way. Single reads produce a full receipt, and the pending list produces
 * short summaries whose hold state is computed during mapping. GetLatestByTransactionID and
 * LockByTransactionAndKey report a missing row as an empty optional, while GetByAccessKey returns
 * it as an error. Writes other than ClaimSending take their update time from base::Now(), and the
 * two Record methods also tell whether a row was written.
 */
#include "infrastructure/persistence/electronic_receipt_repository.h"

#include "domain/codes.h"
#include "domain/invoice_bar.h"
#include "infrastructure/persistence/issuer_repository.h"
#include "infrastructure/persistence/mappers.h"
#include "infrastructure/persistence/tax_payer_mapping.h"

namespace sorlen::infrastructure::persistence {

namespace {

// Copies the receipt's own columns only. Issuer and TaxPayer stay unset here, and GetByAccessKey
// fills them in when its options ask for them.
domain::ElectronicReceipt MapDBReceiptToDomain(const db::ElectronicReceipt& row) {
  domain::ElectronicReceipt receipt;
  receipt.ID = row.ID;
  receipt.CreatedAt = row.CreatedAt;
  receipt.UpdatedAt = row.UpdatedAt;
  receipt.TransactionID = row.TransactionID;
  receipt.IssuerID = row.IssuerID;
  receipt.TaxPayerID = row.TaxPayerID;
  receipt.AccessKey = row.AccessKey;
  receipt.ReceiptType = row.ReceiptType;
  receipt.XMLContent = MapTextToString(row.XmlContent);
  receipt.AuthorizationDate = row.AuthorizationDate;
  receipt.SRIStatus = row.SriStatus;
  receipt.SRIMessage = MapTextToString(row.SriMessage);
  receipt.RidePath = MapTextToString(row.RidePath);
  receipt.Environment = row.Environment;
  // A NULL flag reads as not sent, so after mapping it can no longer be told from a stored false.
  receipt.EmailSent = row.EmailSent.value_or(false);
  receipt.SetAside = row.SetAside;
  receipt.LastSentAt = row.LastSentAt;
  return receipt;
}

// Held is not a stored column: domain::HeldReceiptBar works it out from the receipt type, the two
// void flags and the category, so a change to that rule shows in the next listing without touching
// any row.
domain::ReceiptSummary MapDBReceiptToSummary(const db::FindPendingElectronicReceiptsRow& row) {
  return domain::ReceiptSummary{
      .ID = row.ID,
      .TransactionID = row.TransactionID,
      .AccessKey = row.AccessKey,
      .SRIStatus = row.SriStatus,
      .ClientName = row.ClientName,
      .TransactionNumber = row.TransactionNumber,
      .Amount = MapNumericToFloat(row.Amount),
      .CreatedAt = row.CreatedAt,
      .Held = domain::HeldReceiptBar(row.ReceiptType, row.IsVoided, row.VoidsAnother, row.CategoryName,
                                     row.CategoryType),
  };
}

}  // namespace

// The caller's receipt gets its ID and timestamps only after the insert succeeds, so a failed call
// leaves it as it was. The message is written as NULL whatever receipt.SRIMessage holds, and
// AuthorizationDate, RidePath and LastSentAt are not passed at all; values set on them before this
// call must be sent later through Update.
base::Status ElectronicReceiptRepositoryImpl::Create(const base::Context& ctx, domain::ElectronicReceipt& receipt) {
  // One clock reading serves both columns, so a new row is sent with equal creation and update
  // times. Two separate calls could differ.
  const auto now = base::Now();
  auto created = queries_.CreateElectronicReceipt(ctx, {
                                                           .TransactionID = receipt.TransactionID,
                                                           .IssuerID = receipt.IssuerID,
                                                           .TaxPayerID = receipt.TaxPayerID,
                                                           .AccessKey = receipt.AccessKey,
                                                           .ReceiptType = receipt.ReceiptType,
                                                           .XmlContent = MapStringToText(receipt.XMLContent),
                                                           .SriStatus = receipt.SRIStatus,
                                                           .SriMessage = std::nullopt,
                                                           .Environment = receipt.Environment,
                                                           .EmailSent = receipt.EmailSent,
                                                           .CreatedAt = now,
                                                           .UpdatedAt = now,
                                                           .SetAside = receipt.SetAside,
                                                       });
  if (!created) return std::unexpected(created.error());
  // Taken from the returned row, not from the local clock reading, so the record agrees with what
  // the statement reported.
  receipt.ID = created->ID;
  receipt.CreatedAt = created->CreatedAt;
  receipt.UpdatedAt = created->UpdatedAt;
  return {};
}

// An empty result set is a success with an empty vector; only a failed query gives an error.
base::Result<std::vector<domain::ReceiptSummary>> ElectronicReceiptRepositoryImpl::FindPendingReceipts(
    const base::Context& ctx) {
  auto rows = queries_.FindPendingElectronicReceipts(ctx);
  if (!rows) return std::unexpected(rows.error());
  std::vector<domain::ReceiptSummary> receipts;
  receipts.reserve(rows->size());
  for (const auto& row : *rows) receipts.push_back(MapDBReceiptToSummary(row));
  return receipts;
}

// The receipt query alone decides success. An unknown key is not turned into an empty value: the
// error reaches the caller, who can recognise it with base::IsNoRows. Each related record asked
// for costs one more query.
base::Result<domain::ElectronicReceipt> ElectronicReceiptRepositoryImpl::GetByAccessKey(
    const base::Context& ctx, const std::string& access_key, const domain::ElectronicReceiptOptions& options) {
  auto row = queries_.GetElectronicReceiptByAccessKey(ctx, access_key);
  if (!row) return std::unexpected(row.error());
  auto receipt = MapDBReceiptToDomain(*row);
  // The related records are extras: a failed read leaves them out without an error.
  if (options.LoadIssuer) {
    // Since a failure is dropped here, a caller that asked for the issuer must still check that
    // receipt.Issuer was filled before relying on it. The same holds for the taxpayer below.
    if (auto issuer = queries_.GetIssuerByID(ctx, row->IssuerID)) receipt.Issuer = MapDBIssuerToDomain(*issuer);
  }
  if (options.LoadTaxPayer) {
    if (auto tax_payer = queries_.GetTaxPayerByID(ctx, row->TaxPayerID)) {
      receipt.TaxPayer = MapDBTaxPayerToDomain(*tax_payer);
    }
  }
  return receipt;
}

// There are three outcomes: a mapped receipt, an empty optional when the transaction has no
// receipt, and an error for any other failure. Callers must test the Result first and then the
// optional inside it.
base::Result<std::optional<domain::ElectronicReceipt>> ElectronicReceiptRepositoryImpl::GetLatestByTransactionID(
    const base::Context& ctx, std::int64_t transaction_id) {
  auto row = queries_.GetLatestElectronicReceiptByTransactionID(ctx, transaction_id);
  if (row) return MapDBReceiptToDomain(*row);
  if (base::IsNoRows(row.error())) return std::nullopt;
  return std::unexpected(row.error());
}

// Narrows by transaction and access key together, so a key paired with the wrong transaction is
// not found. The three outcomes are those of GetLatestByTransactionID; an empty optional counts as
// success, so a caller must not take success alone to mean that a row was obtained.
base::Result<std::optional<domain::ElectronicReceipt>> ElectronicReceiptRepositoryImpl::LockByTransactionAndKey(
    const base::Context& ctx, std::int64_t transaction_id, const std::string& access_key) {
  auto row = queries_.LockElectronicReceiptOfMovement(ctx, transaction_id, access_key);
  if (row) return MapDBReceiptToDomain(*row);
  if (base::IsNoRows(row.error())) return std::nullopt;
  return std::unexpected(row.error());
}

base::Result<std::vector<std::string>> ElectronicReceiptRepositoryImpl::FindSetAsideAuthorizedKeys(
    const base::Context& ctx, std::int64_t transaction_id) {
  return queries_.FindSetAsideAuthorizedKeys(ctx, transaction_id);
}

// The send time comes from the caller, not from base::Now(), so the caller knows exactly which
// value was sent to the row. The row is picked by receipt ID, unlike the Record methods, which use
// transaction and access key.
base::Status ElectronicReceiptRepositoryImpl::ClaimSending(const base::Context& ctx, std::int64_t receipt_id,
                                                           base::Timestamp at) {
  return queries_.ClaimElectronicReceiptSending(ctx, {.SentAt = at, .ID = receipt_id});
}

// False is not an error: it says that the statement changed no row. A caller that needs the answer
// to be stored must check the value as well as the Result.
base::Result<bool> ElectronicReceiptRepositoryImpl::RecordAnswer(
    const base::Context& ctx, std::int64_t transaction_id, const std::string& access_key, const std::string& status,
    const std::string& message, const std::optional<base::Timestamp>& authorization_date) {
  auto written = queries_.RecordElectronicReceiptAnswer(ctx, {
                                                                 .SriStatus = status,
                                                                 .SriMessage = MapStringToText(message),
                                                                 .AuthorizationDate = authorization_date,
                                                                 .UpdatedAt = base::Now(),
                                                                 .TransactionID = transaction_id,
                                                                 .AccessKey = access_key,
                                                             });
  if (!written) return std::unexpected(written.error());
  // One written row gives RowsAffected 1 and true; none gives 0 and false.
  return written->RowsAffected > 0;
}

// Takes the document copy to store but, unlike RecordAnswer, no status: what happens to the status
// is settled inside the statement. The result is read the same way, with false for a call that
// wrote nothing.
base::Result<bool> ElectronicReceiptRepositoryImpl::RecordAuthorization(
    const base::Context& ctx, std::int64_t transaction_id, const std::string& access_key, const std::string& copy,
    const std::string& message, const std::optional<base::Timestamp>& authorization_date) {
  auto written = queries_.RecordElectronicReceiptAuthorization(ctx, {
                                                                        .XmlContent = MapStringToText(copy),
                                                                        .SriMessage = MapStringToText(message),
                                                                        .AuthorizationDate = authorization_date,
                                                                        .UpdatedAt = base::Now(),
                                                                        .TransactionID = transaction_id,
                                                                        .AccessKey = access_key,
                                                                    });
  if (!written) return std::unexpected(written.error());
  return written->RowsAffected > 0;
}

// Values come straight from the record, so a partly filled receipt would send its blanks along;
// load the receipt first, change it, then pass it here. The row is picked by ID. TransactionID,
// IssuerID, ReceiptType, EmailSent and SetAside are not passed, so changing those in the record
// has no effect through this method.
base::Status ElectronicReceiptRepositoryImpl::Update(const base::Context& ctx,
                                                     const domain::ElectronicReceipt& receipt) {
  return queries_.UpdateElectronicReceipt(ctx, {
                                                   .AccessKey = receipt.AccessKey,
                                                   .XmlContent = MapStringToText(receipt.XMLContent),
                                                   .SriStatus = receipt.SRIStatus,
                                                   .SriMessage = MapStringToText(receipt.SRIMessage),
                                                   .Environment = receipt.Environment,
                                                   .AuthorizationDate = receipt.AuthorizationDate,
                                                   .UpdatedAt = base::Now(),
                                                   .CreatedAt = MapTimeToTimestamptz(receipt.CreatedAt),
                                                   .RidePath = MapStringToText(receipt.RidePath),
                                                   .TaxPayerID = receipt.TaxPayerID,
                                                   .LastSentAt = receipt.LastSentAt,
                                                   .ID = receipt.ID,
                                               });
}

// The way to change the email flag after Create, because Update does not pass it. It needs only
// the access key, so no loaded record is required.
base::Status ElectronicReceiptRepositoryImpl::UpdateEmailSent(const base::Context& ctx, const std::string& access_key,
                                                              bool sent) {
  return queries_.UpdateElectronicReceiptEmailSent(
      ctx, {.EmailSent = sent, .UpdatedAt = base::Now(), .AccessKey = access_key});
}

// Sends just the new taxpayer id and the update time, so a caller holding an old copy of the
// receipt cannot overwrite its other fields, as a full Update could.
base::Status ElectronicReceiptRepositoryImpl::UpdateTaxPayerID(const base::Context& ctx, const std::string& access_key,
                                                               std::int64_t tax_payer_id) {
  return queries_.UpdateElectronicReceiptTaxPayerID(
      ctx, {.TaxPayerID = tax_payer_id, .UpdatedAt = base::Now(), .AccessKey = access_key});
}

// Passes the document without a status, message or date. A caller that must store those together
// with the document needs RecordAuthorization or Update.
base::Status ElectronicReceiptRepositoryImpl::UpdateXML(const base::Context& ctx, const std::string& access_key,
                                                        const std::string& xml_content) {
  return queries_.UpdateElectronicReceiptXML(
      ctx, {.XmlContent = MapStringToText(xml_content), .UpdatedAt = base::Now(), .AccessKey = access_key});
}

}  // namespace sorlen::infrastructure::persistence
