/*
 * Holds the SQL for electronic receipts and the methods that run it. Each method lists its
 * arguments in the order of the statement's $1, $2 and so on, and the reads turn columns into
 * struct fields by position, so a statement, its argument list and its scan function must change
 * together. The two Record statements refuse to touch a receipt already 'AUTORIZADO' and report
 * how many rows they changed. The lock read is meant for an open transaction, followed there by
 * the write that depends on it.
 */
#include "infrastructure/persistence/db/electronic_receipts_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// Both time stamps come from the caller, not from a database default. RETURNING hands back the
// generated id and the times as stored, so no second read is needed.
constexpr std::string_view kCreateElectronicReceipt = R"sql(-- name: CreateElectronicReceipt :one
INSERT INTO electronic_receipts (
  transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, xml_content, sri_status, sri_message,
  environment, email_sent, created_at, updated_at, set_aside
) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)
RETURNING id, created_at, updated_at)sql";

// The window is counted on the server's clock, like the receipts' own time stamps.
constexpr std::string_view kFindPendingElectronicReceipts = R"sql(-- name: FindPendingElectronicReceipts :many
SELECT r.id, r.transaction_id, r.issuer_id, r.tax_payer_id, r.access_key, r.receipt_type, r.xml_content,
       r.authorization_date, r.sri_status, r.sri_message, r.environment, r.email_sent, r.created_at,
       r.updated_at, t.transaction_number, t.amount,
       COALESCE(tp.name, 'CONSUMIDOR FINAL')::text AS client_name,
       t.is_voided, t.voids_transaction_id IS NOT NULL AS voids_another,
       COALESCE(c.name, '') AS category_name, COALESCE(c.type, '') AS category_type
FROM electronic_receipts r
JOIN transactions t ON r.transaction_id = t.id
LEFT JOIN categories c ON c.id = t.category_id
LEFT JOIN tax_payers tp ON r.tax_payer_id = tp.id
WHERE r.sri_status IN ('PENDIENTE', 'RECIBIDA', 'EN PROCESO', 'ERROR_ENVIO', 'ERROR_RED')
  AND r.created_at > NOW() - INTERVAL '2 days'
ORDER BY r.created_at DESC, r.id DESC)sql";

// Does not look at set_aside, so a receipt that was replaced is still found by its key. The column
// list must match ScanReceipt position by position, as in the two reads below.
constexpr std::string_view kGetElectronicReceiptByAccessKey = R"sql(-- name: GetElectronicReceiptByAccessKey :one
SELECT id, transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, xml_content, authorization_date,
       sri_status, sri_message, ride_path, environment, email_sent, created_at, updated_at, set_aside, last_sent_at
FROM electronic_receipts
WHERE access_key = $1)sql";

// The movement's receipt, as the transaction reads pick it: the one row not set aside.
constexpr std::string_view kGetLatestElectronicReceiptByTransactionID =
    R"sql(-- name: GetLatestElectronicReceiptByTransactionID :one
SELECT id, transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, xml_content, authorization_date,
       sri_status, sri_message, ride_path, environment, email_sent, created_at, updated_at, set_aside, last_sent_at
FROM electronic_receipts
WHERE transaction_id = $1 AND NOT set_aside)sql";

// The movement's receipt of that key, set aside or not, locked until the transaction ends.
constexpr std::string_view kLockElectronicReceiptOfMovement = R"sql(-- name: LockElectronicReceiptOfMovement :one
SELECT id, transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, xml_content, authorization_date,
       sri_status, sri_message, ride_path, environment, email_sent, created_at, updated_at, set_aside, last_sent_at
FROM electronic_receipts
WHERE transaction_id = $1 AND access_key = $2
FOR UPDATE)sql";

// Keys of receipts that were authorized and yet set aside, oldest first; the id settles the order
// of rows created at the same instant.
constexpr std::string_view kFindSetAsideAuthorizedKeys = R"sql(-- name: FindSetAsideAuthorizedKeys :many
SELECT access_key
FROM electronic_receipts
WHERE transaction_id = $1 AND set_aside AND sri_status = 'AUTORIZADO'
ORDER BY created_at, id)sql";

// $1 is used twice, so the sending time and updated_at are the same instant. The status is left as
// it was: this marks an attempt, not its answer.
constexpr std::string_view kClaimElectronicReceiptSending = R"sql(-- name: ClaimElectronicReceiptSending :exec
UPDATE electronic_receipts
SET last_sent_at = $1, updated_at = $1
WHERE id = $2)sql";

// An authorized receipt never goes back, and keeps the date of its authorization.
constexpr std::string_view kRecordElectronicReceiptAnswer = R"sql(-- name: RecordElectronicReceiptAnswer :execresult
UPDATE electronic_receipts
SET sri_status = $1, sri_message = $2, authorization_date = $3, updated_at = $4
WHERE transaction_id = $5 AND access_key = $6 AND sri_status <> 'AUTORIZADO')sql";

// A NULL $1 keeps the stored XML, while a NULL message or date does overwrite what was there. The
// last condition makes the first authorization win: recording it a second time matches no row and
// leaves the date and document of the first.
constexpr std::string_view kRecordElectronicReceiptAuthorization =
    R"sql(-- name: RecordElectronicReceiptAuthorization :execresult
UPDATE electronic_receipts
SET sri_status = 'AUTORIZADO', xml_content = COALESCE($1, xml_content), sri_message = $2, authorization_date = $3,
    updated_at = $4
WHERE transaction_id = $5 AND access_key = $6 AND sri_status <> 'AUTORIZADO')sql";

// Replaces every listed column with what it is given, NULL included, since there is no COALESCE
// here: an empty ride_path clears the stored one. Callers therefore have to pass the values they
// want kept as well as the changed ones. The movement, issuer, receipt type, email_sent and
// set_aside stay as they are.
constexpr std::string_view kUpdateElectronicReceipt = R"sql(-- name: UpdateElectronicReceipt :exec
UPDATE electronic_receipts
SET access_key = $1, xml_content = $2, sri_status = $3, sri_message = $4, environment = $5,
    authorization_date = $6, updated_at = $7, created_at = $8, ride_path = $9, tax_payer_id = $10, last_sent_at = $11
WHERE id = $12)sql";

// Matches by access key alone, so it also reaches a receipt that was set aside. The same holds for
// the two statements below.
constexpr std::string_view kUpdateElectronicReceiptEmailSent = R"sql(-- name: UpdateElectronicReceiptEmailSent :exec
UPDATE electronic_receipts
SET email_sent = $1, updated_at = $2
WHERE access_key = $3)sql";

// Changes only the link to the tax payer; the stored XML is not rewritten to follow it.
constexpr std::string_view kUpdateElectronicReceiptTaxPayerID = R"sql(-- name: UpdateElectronicReceiptTaxPayerID :exec
UPDATE electronic_receipts
SET tax_payer_id = $1, updated_at = $2
WHERE access_key = $3)sql";

// A NULL $1 clears the document here, unlike in RecordElectronicReceiptAuthorization, where it
// keeps the stored one.
constexpr std::string_view kUpdateElectronicReceiptXML = R"sql(-- name: UpdateElectronicReceiptXML :exec
UPDATE electronic_receipts
SET xml_content = $1, updated_at = $2
WHERE access_key = $3)sql";

// Reads a full row for the three selects that share one column list. The indexes follow that list,
// not the struct.
ElectronicReceipt ScanReceipt(const Row& row) {
  // Designated initializers must follow the order of declaration, and EmailSent is declared after
  // UpdatedAt while email_sent is selected before created_at. Hence the indexes run 11, 13, 14,
  // 12, 15; sorting them by number would not compile.
  return ElectronicReceipt{
      .ID = row.Int4(0),
      .TransactionID = row.Int4(1),
      .IssuerID = row.Int4(2),
      .TaxPayerID = row.Int4(3),
      .AccessKey = row.Text(4),
      .ReceiptType = row.Text(5),
      .XmlContent = row.NullText(6),
      .AuthorizationDate = row.NullTimestamptz(7),
      .SriStatus = row.Text(8),
      .SriMessage = row.NullText(9),
      .RidePath = row.NullText(10),
      .Environment = row.Int4(11),
      .CreatedAt = row.Timestamptz(13),
      .UpdatedAt = row.Timestamptz(14),
      .EmailSent = row.NullBool(12),
      .SetAside = row.Bool(15),
      .LastSentAt = row.NullTimestamptz(16),
  };
}

// Not interchangeable with ScanReceipt: the pending select leaves out ride_path, so from there on
// the columns sit one place earlier, with environment at 10 instead of 11 and created_at at 12
// instead of 13. Columns 14 to 20 come from the joined tables. The client and category texts can
// be read as plain text because the SQL replaces their NULLs; the amount has no such default and
// stays optional.
FindPendingElectronicReceiptsRow ScanPending(const Row& row) {
  return FindPendingElectronicReceiptsRow{
      .ID = row.Int4(0),
      .TransactionID = row.Int4(1),
      .IssuerID = row.Int4(2),
      .TaxPayerID = row.Int4(3),
      .AccessKey = row.Text(4),
      .ReceiptType = row.Text(5),
      .XmlContent = row.NullText(6),
      .AuthorizationDate = row.NullTimestamptz(7),
      .SriStatus = row.Text(8),
      .SriMessage = row.NullText(9),
      .Environment = row.Int4(10),
      .EmailSent = row.NullBool(11),
      .CreatedAt = row.Timestamptz(12),
      .UpdatedAt = row.Timestamptz(13),
      .TransactionNumber = row.Text(14),
      .Amount = row.NullNumeric(15),
      .ClientName = row.Text(16),
      .IsVoided = row.Bool(17),
      .VoidsAnother = row.Bool(18),
      .CategoryName = row.Text(19),
      .CategoryType = row.Text(20),
  };
}

}  // namespace

// Thirteen arguments for $1 to $13, in the order of the INSERT's column list. Swapping two of the
// same type, such as the issuer and tax payer ids, would still compile and store them crosswise.
base::Result<CreateElectronicReceiptRow> ElectronicReceiptsQueries::CreateElectronicReceipt(
    const base::Context& ctx, const CreateElectronicReceiptParams& arg) const {
  return One(ctx, kCreateElectronicReceipt,
             {arg.TransactionID, arg.IssuerID, arg.TaxPayerID, arg.AccessKey, arg.ReceiptType, arg.XmlContent,
              arg.SriStatus, arg.SriMessage, arg.Environment, arg.EmailSent, arg.CreatedAt, arg.UpdatedAt,
              arg.SetAside},
             [](const Row& row) {
               return CreateElectronicReceiptRow{
                   .ID = row.Int4(0), .CreatedAt = row.Timestamptz(1), .UpdatedAt = row.Timestamptz(2)};
             });
}

// Takes no arguments: the statuses and the two-day window are fixed in the SQL. A receipt created
// 47 hours ago is returned and one created 49 hours ago is not, whatever its status.
base::Result<std::vector<FindPendingElectronicReceiptsRow>> ElectronicReceiptsQueries::FindPendingElectronicReceipts(
    const base::Context& ctx) const {
  return Many(ctx, kFindPendingElectronicReceipts, {}, ScanPending);
}

base::Result<GetElectronicReceiptByAccessKeyRow> ElectronicReceiptsQueries::GetElectronicReceiptByAccessKey(
    const base::Context& ctx, const std::string& access_key) const {
  return One(ctx, kGetElectronicReceiptByAccessKey, {access_key}, ScanReceipt);
}

// Despite its name it goes by the set_aside flag and not by time. The SQL has no ORDER BY, so it
// relies on a movement having at most one receipt that is not set aside; whoever adds a new one
// has to set the old one aside.
base::Result<GetLatestElectronicReceiptByTransactionIDRow>
ElectronicReceiptsQueries::GetLatestElectronicReceiptByTransactionID(const base::Context& ctx,
                                                                     std::int64_t transaction_id) const {
  return One(ctx, kGetLatestElectronicReceiptByTransactionID, {transaction_id}, ScanReceipt);
}

// The row lock lasts until the transaction ends, so this has to run on an open transaction. On the
// pool each statement commits alone and the lock would be gone before the caller could act on the
// row it read.
base::Result<LockElectronicReceiptOfMovementRow> ElectronicReceiptsQueries::LockElectronicReceiptOfMovement(
    const base::Context& ctx, std::int64_t transaction_id, const std::string& access_key) const {
  return One(ctx, kLockElectronicReceiptOfMovement, {transaction_id, access_key}, ScanReceipt);
}

// The select has a single column, so each row is reduced to its key.
base::Result<std::vector<std::string>> ElectronicReceiptsQueries::FindSetAsideAuthorizedKeys(
    const base::Context& ctx, std::int64_t transaction_id) const {
  return Many(ctx, kFindSetAsideAuthorizedKeys, {transaction_id}, [](const Row& row) { return row.Text(0); });
}

base::Status ElectronicReceiptsQueries::ClaimElectronicReceiptSending(
    const base::Context& ctx, const ClaimElectronicReceiptSendingParams& arg) const {
  return Exec(ctx, kClaimElectronicReceiptSending, {arg.SentAt, arg.ID});
}

// A count of 0 means that the receipt was already authorized, or that no receipt has this movement
// and key; the count alone does not tell which.
base::Result<CommandTag> ElectronicReceiptsQueries::RecordElectronicReceiptAnswer(
    const base::Context& ctx, const RecordElectronicReceiptAnswerParams& arg) const {
  return ExecResult(ctx, kRecordElectronicReceiptAnswer,
                    {arg.SriStatus, arg.SriMessage, arg.AuthorizationDate, arg.UpdatedAt, arg.TransactionID,
                     arg.AccessKey});
}

// Takes no status, since the SQL sets it. A count of 0 reads as it does for
// RecordElectronicReceiptAnswer.
base::Result<CommandTag> ElectronicReceiptsQueries::RecordElectronicReceiptAuthorization(
    const base::Context& ctx, const RecordElectronicReceiptAuthorizationParams& arg) const {
  return ExecResult(ctx, kRecordElectronicReceiptAuthorization,
                    {arg.XmlContent, arg.SriMessage, arg.AuthorizationDate, arg.UpdatedAt, arg.TransactionID,
                     arg.AccessKey});
}

// The id goes last, as $12, though it is what selects the row. CreatedAt is $8, after UpdatedAt as
// $7: both are times, so the compiler would not notice them swapped.
base::Status ElectronicReceiptsQueries::UpdateElectronicReceipt(const base::Context& ctx,
                                                                const UpdateElectronicReceiptParams& arg) const {
  return Exec(ctx, kUpdateElectronicReceipt,
              {arg.AccessKey, arg.XmlContent, arg.SriStatus, arg.SriMessage, arg.Environment, arg.AuthorizationDate,
               arg.UpdatedAt, arg.CreatedAt, arg.RidePath, arg.TaxPayerID, arg.LastSentAt, arg.ID});
}

// This and the two methods below share one shape: the new value is $1, the time of the change $2
// and the access key $3.
base::Status ElectronicReceiptsQueries::UpdateElectronicReceiptEmailSent(
    const base::Context& ctx, const UpdateElectronicReceiptEmailSentParams& arg) const {
  return Exec(ctx, kUpdateElectronicReceiptEmailSent, {arg.EmailSent, arg.UpdatedAt, arg.AccessKey});
}

base::Status ElectronicReceiptsQueries::UpdateElectronicReceiptTaxPayerID(
    const base::Context& ctx, const UpdateElectronicReceiptTaxPayerIDParams& arg) const {
  return Exec(ctx, kUpdateElectronicReceiptTaxPayerID, {arg.TaxPayerID, arg.UpdatedAt, arg.AccessKey});
}

base::Status ElectronicReceiptsQueries::UpdateElectronicReceiptXML(const base::Context& ctx,
                                                                   const UpdateElectronicReceiptXMLParams& arg) const {
  return Exec(ctx, kUpdateElectronicReceiptXML, {arg.XmlContent, arg.UpdatedAt, arg.AccessKey});
}

}  // namespace sorlen::infrastructure::persistence::db
