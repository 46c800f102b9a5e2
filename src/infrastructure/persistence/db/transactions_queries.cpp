/*
 * Runs the SQL that creates, numbers, edits, voids and deletes rows of `transactions`, plus the
 * look-ups of categories and receipts around them. Each method pairs one constant below with
 * positional arguments, hands both to a query helper and, where rows come back, maps columns by
 * index. Nothing is kept here between calls; the row and advisory locks live in the enclosing
 * database transaction, so a lock and the work it guards have to share one. Numbering wants the
 * month lock before the count, and voiding wants the row read under its lock before it is marked.
 * A created row can also serve as proof that its COMMIT took effect.
 */
#include "infrastructure/persistence/db/transactions_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// The 25 columns, the 25 placeholders and the argument list in CreateTransaction share one order,
// so a new column has to go into the same place in all three. RETURNING hands back created_at as
// the column stores it, which is the value the witness query later compares for equality.
constexpr std::string_view kCreateTransaction = R"sql(-- name: CreateTransaction :one
INSERT INTO transactions (
  transaction_number, description, amount, transaction_date, account_id, category_id, attachment_path,
  created_by_id, updated_by_id, created_at, updated_at, subtotal_15, subtotal_0, tax_amount, tax_payer_id,
  remission_guide, payment_method_code, payment_term, payment_time_unit, tip_amount, plate_number,
  original_supplier_ruc, original_receipt_number, total_reimbursement_base, total_reimbursement_tax
) VALUES (
  $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24, $25
)
RETURNING id, created_at, updated_at)sql";

// EXISTS yields one boolean row whether or not the transaction is there, so absence is an answer
// rather than an empty result.
constexpr std::string_view kCreatedTransactionStored = R"sql(-- name: CreatedTransactionStored :one
SELECT EXISTS (SELECT 1 FROM transactions WHERE id = $1 AND created_at = $2))sql";

// Deleting an unknown id is not an SQL error; it affects zero rows, which shows only in the
// command tag.
constexpr std::string_view kDeleteTransactionByID = R"sql(-- name: DeleteTransactionByID :execresult
DELETE FROM transactions WHERE id = $1)sql";

constexpr std::string_view kDeleteElectronicReceiptsByTransactionID =
    R"sql(-- name: DeleteElectronicReceiptsByTransactionID :exec
DELETE FROM electronic_receipts WHERE transaction_id = $1)sql";

constexpr std::string_view kGetCategoryInfo = R"sql(-- name: GetCategoryInfo :one
SELECT name, type FROM categories WHERE id = $1)sql";

// COUNT(*) is a bigint, so the cast to integer matches the Int4 read in GetCountByDatePart. An
// empty month gives 1 and a month with 41 rows gives 42. Rows without a date are not counted,
// since to_char of NULL is NULL.
constexpr std::string_view kGetCountByDatePart = R"sql(-- name: GetCountByDatePart :one
SELECT (COUNT(*) + 1)::integer
FROM transactions
WHERE to_char(transaction_date, 'YYYYMM') = $1)sql";

// $1 is compared with the type of the category being sought, so the caller passes the type the
// voiding entry should have. The pattern matches the phrase anywhere in the name. Without an ORDER
// BY, which of several matches LIMIT 1 picks is left to the server.
constexpr std::string_view kGetOpposingCategory = R"sql(-- name: GetOpposingCategory :one
SELECT id, name
FROM categories
WHERE name LIKE '%Anular Transacción%' AND type = $1
LIMIT 1)sql";

// NO KEY UPDATE makes other writers and lockers of the row wait, while plain reads and the
// key-share locks taken by foreign-key checks still pass.
constexpr std::string_view kGetOriginalTransactionVoidData = R"sql(-- name: GetOriginalTransactionVoidData :one
SELECT category_id, transaction_date, is_voided, voids_transaction_id
FROM transactions
WHERE id = $1
FOR NO KEY UPDATE)sql";

// Only receipts that exist now are locked; with none, the result is empty and nothing is held.
constexpr std::string_view kGetReceiptStatusesForUpdate = R"sql(-- name: GetReceiptStatusesForUpdate :many
SELECT sri_status
FROM electronic_receipts
WHERE transaction_id = $1
FOR UPDATE)sql";

// NO KEY UPDATE locks both rows against other voids and writers like FOR UPDATE, but lets a
// concurrent insert take its foreign-key share lock on the category. With FOR UPDATE, a sale
// of the same category that already holds the month's numbering lock would wait here while
// this void waits for that lock: a deadlock.
constexpr std::string_view kGetTransactionForVoiding = R"sql(-- name: GetTransactionForVoiding :one
SELECT t.id, t.transaction_number, t.transaction_date, t.description, t.amount, t.account_id, t.is_voided,
       t.voided_by_transaction_id, t.voids_transaction_id, t.subtotal_15, t.subtotal_0, t.tax_amount,
       t.tax_payer_id, c.type AS category_type
FROM transactions t
JOIN categories c ON c.id = t.category_id
WHERE t.id = $1
FOR NO KEY UPDATE)sql";

// OF t: the category row stays free, so emissions of other sales of it never queue here. The
// void locks the same transaction row, so an emission and a void of one sale take turns.
constexpr std::string_view kGetTransactionStateForUpdate = R"sql(-- name: GetTransactionStateForUpdate :one
SELECT t.id, t.is_voided, t.voids_transaction_id, COALESCE(c.name, '') AS category_name,
       COALESCE(c.type, '') AS category_type
FROM transactions t
LEFT JOIN categories c ON c.id = t.category_id
WHERE t.id = $1
FOR NO KEY UPDATE OF t)sql";

// The two-key form lives apart from the single-key advisory locks (migrations); the month
// ("YYYYMM") is the second key, so every prefix of a month shares one lock.
constexpr std::string_view kLockTransactionNumbering = R"sql(-- name: LockTransactionNumbering :exec
SELECT pg_advisory_xact_lock(hashtext('transaction_number'), $1::integer))sql";

// $1 is the id of the voiding transaction and $3 that of the one being voided. The WHERE clause
// tests the id alone, so a second call would replace the link; is_voided has to be read under the
// row lock beforehand. NOW() is the start time of the database transaction, so rows stamped this
// way in one transaction share the same instant.
constexpr std::string_view kMarkTransactionAsVoided = R"sql(-- name: MarkTransactionAsVoided :exec
UPDATE transactions
SET is_voided = TRUE, voided_by_transaction_id = $1, updated_by_id = $2, updated_at = NOW()
WHERE id = $3)sql";

// Flag and link are cleared together, so a row never keeps a voided_by id while it counts as not
// voided. The voids_transaction_id on the other row and updated_by_id on this one stay as they
// were.
constexpr std::string_view kRevertTransactionVoidStatus = R"sql(-- name: RevertTransactionVoidStatus :exec
UPDATE transactions
SET is_voided = FALSE, voided_by_transaction_id = NULL, updated_at = NOW()
WHERE id = $1)sql";

// The other half of the void link, set separately because the INSERT does not fill
// voids_transaction_id. If transaction 9 voids transaction 7, this sets voids_transaction_id = 7
// on row 9, while kMarkTransactionAsVoided sets voided_by_transaction_id = 9 on row 7.
constexpr std::string_view kSetTransactionVoidsID = R"sql(-- name: SetTransactionVoidsID :exec
UPDATE transactions SET voids_transaction_id = $1 WHERE id = $2)sql";

constexpr std::string_view kTransactionNumberExists = R"sql(-- name: TransactionNumberExists :one
SELECT EXISTS(SELECT 1 FROM transactions WHERE transaction_number = $1))sql";

// Every listed column is overwritten, so a caller that changes one field must pass the current
// values of the others. The account, the tax payer, the creation fields and the void links are
// left out and cannot change here. The id comes last, as $22, after the amounts.
constexpr std::string_view kUpdateTransaction = R"sql(-- name: UpdateTransaction :exec
UPDATE transactions
SET description = $1, transaction_date = $2, category_id = $3, transaction_number = $4, attachment_path = $5,
    updated_at = $6, updated_by_id = $7, remission_guide = $8, payment_method_code = $9, payment_term = $10,
    payment_time_unit = $11, tip_amount = $12, plate_number = $13, original_supplier_ruc = $14,
    original_receipt_number = $15, total_reimbursement_base = $16, total_reimbursement_tax = $17, amount = $18,
    subtotal_15 = $19, subtotal_0 = $20, tax_amount = $21
WHERE id = $22)sql";

// Touches the path and updated_at only; updated_by_id keeps the user of the previous change.
constexpr std::string_view kUpdateTransactionAttachment = R"sql(-- name: UpdateTransactionAttachment :exec
UPDATE transactions SET attachment_path = $1, updated_at = $2 WHERE id = $3)sql";

}  // namespace

base::Result<CreateTransactionRow> TransactionsQueries::CreateTransaction(const base::Context& ctx,
                                                                          const CreateTransactionParams& arg) const {
  // Binding is by position: $1 is TransactionNumber and $25 is TotalReimbursementTax. Swapping two
  // neighbours of the same type, such as Subtotal15 and Subtotal0, would compile and store them in
  // each other's columns.
  return One(ctx, kCreateTransaction,
             {arg.TransactionNumber, arg.Description, arg.Amount, arg.TransactionDate, arg.AccountID, arg.CategoryID,
              arg.AttachmentPath, arg.CreatedByID, arg.UpdatedByID, arg.CreatedAt, arg.UpdatedAt, arg.Subtotal15,
              arg.Subtotal0, arg.TaxAmount, arg.TaxPayerID, arg.RemissionGuide, arg.PaymentMethodCode, arg.PaymentTerm,
              arg.PaymentTimeUnit, arg.TipAmount, arg.PlateNumber, arg.OriginalSupplierRuc, arg.OriginalReceiptNumber,
              arg.TotalReimbursementBase, arg.TotalReimbursementTax},
             [](const Row& row) {
               // The indexes follow the RETURNING list: id, created_at, updated_at.
               return CreateTransactionRow{
                   .ID = row.Int4(0), .CreatedAt = row.Timestamptz(1), .UpdatedAt = row.Timestamptz(2)};
             });
}

// Success means the statement ran, not that a row was removed; the returned tag carries the row
// count.
base::Result<CommandTag> TransactionsQueries::DeleteTransactionByID(const base::Context& ctx, std::int64_t id) const {
  return ExecResult(ctx, kDeleteTransactionByID, {id});
}

// Reports no count, so a transaction without receipts succeeds just like one whose receipts were
// deleted.
base::Status TransactionsQueries::DeleteElectronicReceiptsByTransactionID(const base::Context& ctx,
                                                                          std::int64_t transaction_id) const {
  return Exec(ctx, kDeleteElectronicReceiptsByTransactionID, {transaction_id});
}

base::Result<GetCategoryInfoRow> TransactionsQueries::GetCategoryInfo(const base::Context& ctx,
                                                                      std::int64_t id) const {
  return One(ctx, kGetCategoryInfo, {id},
             [](const Row& row) { return GetCategoryInfoRow{.Name = row.Text(0), .Type = row.Text(1)}; });
}

// The month must have the exact "YYYYMM" form that to_char produces: "2024-03" would match no row
// and give 1. The result is only a candidate for the next number, because deleting one of three
// rows makes it 3 again; TransactionNumberExists tests whether a full number is taken. Hold
// LockTransactionNumbering from before this call until the insert commits, or two sales can get
// the same count.
base::Result<std::int32_t> TransactionsQueries::GetCountByDatePart(const base::Context& ctx,
                                                                   const std::string& month) const {
  return One(ctx, kGetCountByDatePart, {month}, [](const Row& row) { return row.Int4(0); });
}

base::Result<GetOpposingCategoryRow> TransactionsQueries::GetOpposingCategory(const base::Context& ctx,
                                                                              const std::string& category_type) const {
  return One(ctx, kGetOpposingCategory, {category_type},
             [](const Row& row) { return GetOpposingCategoryRow{.ID = row.Int4(0), .Name = row.Text(1)}; });
}

// The category, the date and the voided id may each be NULL and arrive as empty optionals, so
// callers must check them before use.
base::Result<GetOriginalTransactionVoidDataRow> TransactionsQueries::GetOriginalTransactionVoidData(
    const base::Context& ctx, std::int64_t id) const {
  return One(ctx, kGetOriginalTransactionVoidData, {id}, [](const Row& row) {
    return GetOriginalTransactionVoidDataRow{
        .CategoryID = row.NullInt4(0),
        .TransactionDate = row.NullDate(1),
        .IsVoided = row.Bool(2),
        .VoidsTransactionID = row.NullInt4(3),
    };
  });
}

// One entry per receipt, in no set order and with repeats kept.
base::Result<std::vector<std::string>> TransactionsQueries::GetReceiptStatusesForUpdate(
    const base::Context& ctx, std::int64_t transaction_id) const {
  return Many(ctx, kGetReceiptStatusesForUpdate, {transaction_id}, [](const Row& row) { return row.Text(0); });
}

base::Result<GetTransactionForVoidingRow> TransactionsQueries::GetTransactionForVoiding(const base::Context& ctx,
                                                                                        std::int64_t id) const {
  return One(ctx, kGetTransactionForVoiding, {id}, [](const Row& row) {
    // Indexes 0 to 13 follow the SELECT list, with the joined category type last; a column
    // inserted in the middle shifts all those after it.
    return GetTransactionForVoidingRow{
        .ID = row.Int4(0),
        .TransactionNumber = row.Text(1),
        .TransactionDate = row.Date(2),
        .Description = row.NullText(3),
        .Amount = row.Numeric(4),
        .AccountID = row.NullInt4(5),
        .IsVoided = row.Bool(6),
        .VoidedByTransactionID = row.NullInt4(7),
        .VoidsTransactionID = row.NullInt4(8),
        .Subtotal15 = row.Numeric(9),
        .Subtotal0 = row.Numeric(10),
        .TaxAmount = row.Numeric(11),
        .TaxPayerID = row.NullInt4(12),
        .CategoryType = row.Text(13),
    };
  });
}

// The LEFT JOIN keeps a transaction without a category, and COALESCE turns its missing name and
// type into empty strings that Text can read. OF t is also required by PostgreSQL, which refuses
// to lock the nullable side of an outer join.
base::Result<GetTransactionStateForUpdateRow> TransactionsQueries::GetTransactionStateForUpdate(
    const base::Context& ctx, std::int64_t id) const {
  return One(ctx, kGetTransactionStateForUpdate, {id}, [](const Row& row) {
    return GetTransactionStateForUpdateRow{
        .ID = row.Int4(0),
        .IsVoided = row.Bool(1),
        .VoidsTransactionID = row.NullInt4(2),
        .CategoryName = row.Text(3),
        .CategoryType = row.Text(4),
    };
  });
}

// The month is cast to an integer key, so "202403" locks 202403 and text that is not a number
// makes the statement fail. An advisory lock stops only those who ask for the same one, so every
// path that assigns numbers has to call this first. Outside an open transaction it would be
// released as soon as the statement ends.
base::Status TransactionsQueries::LockTransactionNumbering(const base::Context& ctx, const std::string& month) const {
  return Exec(ctx, kLockTransactionNumbering, {month});
}

base::Status TransactionsQueries::MarkTransactionAsVoided(const base::Context& ctx,
                                                          const MarkTransactionAsVoidedParams& arg) const {
  return Exec(ctx, kMarkTransactionAsVoided, {arg.VoidedByTransactionID, arg.UpdatedByID, arg.ID});
}

base::Status TransactionsQueries::RevertTransactionVoidStatus(const base::Context& ctx, std::int64_t id) const {
  return Exec(ctx, kRevertTransactionVoidStatus, {id});
}

// The arguments run link first, row second: arg.ID is the voiding transaction and
// VoidsTransactionID the one it cancels.
base::Status TransactionsQueries::SetTransactionVoidsID(const base::Context& ctx,
                                                        const SetTransactionVoidsIDParams& arg) const {
  return Exec(ctx, kSetTransactionVoidsID, {arg.VoidsTransactionID, arg.ID});
}

// The answer can go stale at once unless the month's numbering lock is held, since another session
// may insert the number right after the check.
base::Result<bool> TransactionsQueries::TransactionNumberExists(const base::Context& ctx,
                                                                const std::string& number) const {
  return One(ctx, kTransactionNumberExists, {number}, [](const Row& row) { return row.Bool(0); });
}

// An id that matches no row still returns success, because Exec passes no row count back; the same
// holds for the other updates here that return a Status.
base::Status TransactionsQueries::UpdateTransaction(const base::Context& ctx,
                                                    const UpdateTransactionParams& arg) const {
  return Exec(ctx, kUpdateTransaction,
              {arg.Description, arg.TransactionDate, arg.CategoryID, arg.TransactionNumber, arg.AttachmentPath,
               arg.UpdatedAt, arg.UpdatedByID, arg.RemissionGuide, arg.PaymentMethodCode, arg.PaymentTerm,
               arg.PaymentTimeUnit, arg.TipAmount, arg.PlateNumber, arg.OriginalSupplierRuc,
               arg.OriginalReceiptNumber, arg.TotalReimbursementBase, arg.TotalReimbursementTax, arg.Amount,
               arg.Subtotal15, arg.Subtotal0, arg.TaxAmount, arg.ID});
}

base::Status TransactionsQueries::UpdateTransactionAttachment(const base::Context& ctx,
                                                              const UpdateTransactionAttachmentParams& arg) const {
  return Exec(ctx, kUpdateTransactionAttachment, {arg.AttachmentPath, arg.UpdatedAt, arg.ID});
}

// Sends nothing now: it only registers the query and its two values with the connection object. On
// a Tx they are used if the connection is lost during COMMIT, so this has to be called after the
// insert and before Commit; a later witness replaces it. Pass the row CreateTransaction returned,
// because a caller's own timestamp of finer precision than the column would not compare equal.
void TransactionsQueries::WitnessCreatedTransaction(const CreateTransactionRow& created) const {
  Db().WitnessCommitBy({std::string(kCreatedTransactionStored), {created.ID, created.CreatedAt}});
}

}  // namespace sorlen::infrastructure::persistence::db
