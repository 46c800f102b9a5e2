/*
 * Inserts, reads back and deletes the item and reimbursement rows that belong to a transaction,
 * with one fixed SQL text for each operation. A method hands its text and values to One, Many or
 * Exec; where rows come back, a lambda turns a row into the result. Values and columns are matched
 * by position alone, so a text, its value list and its row reader have to change together. No
 * method covers both tables: replacing a transaction's rows takes a delete and then one create per
 * row, for each table.
 */
#include "infrastructure/persistence/db/transaction_items_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// The id is left out of the column list for the table to supply, and RETURNING hands it back. Both
// times are ordinary parameters, $16 and $17, so the caller decides them.
constexpr std::string_view kCreateReimbursement = R"sql(-- name: CreateReimbursement :one
INSERT INTO reimbursements (
  transaction_id, provider_id_type, provider_id_number, provider_country_code, provider_type, doc_type, doc_estab,
  doc_pto_emi, doc_secuencial, doc_auth_code, issue_date, tax_base_0, tax_base_15, tax_amount, total, created_at,
  updated_at
) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17)
RETURNING id)sql";

constexpr std::string_view kCreateTransactionItem = R"sql(-- name: CreateTransactionItem :one
INSERT INTO transaction_items (
  transaction_id, description, quantity, unit_price, tax_rate, subtotal, created_at, updated_at, product_code,
  aux_code, discount
) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)
RETURNING id)sql";

// Keyed by the transaction, so one run removes its whole set; matching no row is no error to the
// server.
constexpr std::string_view kDeleteReimbursements = R"sql(-- name: DeleteReimbursements :exec
DELETE FROM reimbursements WHERE transaction_id = $1)sql";

constexpr std::string_view kDeleteTransactionItems = R"sql(-- name: DeleteTransactionItems :exec
DELETE FROM transaction_items WHERE transaction_id = $1)sql";

// COALESCE replaces only NULL: an empty product_code stays empty, and a stored 'GEN' can't be told
// from a missing code. Writing a read row back would therefore turn NULL into the literal default.
// Ordering by id keeps the sequence the same between reads.
constexpr std::string_view kGetTransactionItems = R"sql(-- name: GetTransactionItems :many
SELECT id, transaction_id, description, quantity, unit_price, tax_rate, subtotal, created_at, updated_at,
       COALESCE(product_code, 'GEN')::text AS product_code,
       COALESCE(aux_code, '')::text AS aux_code,
       COALESCE(discount, 0.00) AS discount
FROM transaction_items
WHERE transaction_id = $1
ORDER BY id ASC)sql";

constexpr std::string_view kGetTransactionReimbursements = R"sql(-- name: GetTransactionReimbursements :many
SELECT id, transaction_id, provider_id_type, provider_id_number, provider_country_code, provider_type, doc_type,
       doc_estab, doc_pto_emi, doc_secuencial, doc_auth_code, issue_date, tax_base_0, tax_base_15, tax_amount, total,
       created_at, updated_at
FROM reimbursements
WHERE transaction_id = $1)sql";

}  // namespace

base::Result<std::int32_t> TransactionItemsQueries::CreateReimbursement(const base::Context& ctx,
                                                                        const CreateReimbursementParams& arg) const {
  // The nth value fills $n: IssueDate is eleventh, so it becomes $11 and lands in issue_date.
  // Swapping two neighbours of one type, such as DocEstab and DocPtoEmi, would still compile and
  // put each in the other's column.
  return One(ctx, kCreateReimbursement,
             {arg.TransactionID, arg.ProviderIDType, arg.ProviderIDNumber, arg.ProviderCountryCode, arg.ProviderType,
              arg.DocType, arg.DocEstab, arg.DocPtoEmi, arg.DocSecuencial, arg.DocAuthCode, arg.IssueDate,
              arg.TaxBase0, arg.TaxBase15, arg.TaxAmount, arg.Total, arg.CreatedAt, arg.UpdatedAt},
             [](const Row& row) { return row.Int4(0); });
}

base::Result<std::int32_t> TransactionItemsQueries::CreateTransactionItem(
    const base::Context& ctx, const CreateTransactionItemParams& arg) const {
  // The times come seventh and eighth, ahead of the codes and the discount, because the INSERT
  // names its columns in that order.
  return One(ctx, kCreateTransactionItem,
             {arg.TransactionID, arg.Description, arg.Quantity, arg.UnitPrice, arg.TaxRate, arg.Subtotal,
              arg.CreatedAt, arg.UpdatedAt, arg.ProductCode, arg.AuxCode, arg.Discount},
             [](const Row& row) { return row.Int4(0); });
}

base::Status TransactionItemsQueries::DeleteReimbursements(const base::Context& ctx,
                                                           std::int64_t transaction_id) const {
  return Exec(ctx, kDeleteReimbursements, {transaction_id});
}

base::Status TransactionItemsQueries::DeleteTransactionItems(const base::Context& ctx,
                                                             std::int64_t transaction_id) const {
  return Exec(ctx, kDeleteTransactionItems, {transaction_id});
}

base::Result<std::vector<GetTransactionItemsRow>> TransactionItemsQueries::GetTransactionItems(
    const base::Context& ctx, std::int64_t transaction_id) const {
  // Row positions count from 0 in SELECT order, while parameters count from $1: discount, the
  // twelfth column, is read at 11. A column added in the middle of the SELECT shifts each index
  // after it.
  return Many(ctx, kGetTransactionItems, {transaction_id}, [](const Row& row) {
    return GetTransactionItemsRow{
        .ID = row.Int4(0),
        .TransactionID = row.Int4(1),
        .Description = row.Text(2),
        .Quantity = row.Numeric(3),
        .UnitPrice = row.Numeric(4),
        .TaxRate = row.Int4(5),
        .Subtotal = row.Numeric(6),
        .CreatedAt = row.Timestamptz(7),
        .UpdatedAt = row.Timestamptz(8),
        .ProductCode = row.Text(9),
        .AuxCode = row.Text(10),
        .Discount = row.Numeric(11),
    };
  });
}

base::Result<std::vector<Reimbursement>> TransactionItemsQueries::GetTransactionReimbursements(
    const base::Context& ctx, std::int64_t transaction_id) const {
  // Columns 4, 6 and 11 to 15 go through the Null readers because the SELECT passes them on
  // without COALESCE. A missing amount thus stays distinct from a zero one.
  return Many(ctx, kGetTransactionReimbursements, {transaction_id}, [](const Row& row) {
    return Reimbursement{
        .ID = row.Int4(0),
        .TransactionID = row.Int4(1),
        .ProviderIDType = row.Text(2),
        .ProviderIDNumber = row.Text(3),
        .ProviderCountryCode = row.NullText(4),
        .ProviderType = row.Text(5),
        .DocType = row.NullText(6),
        .DocEstab = row.Text(7),
        .DocPtoEmi = row.Text(8),
        .DocSecuencial = row.Text(9),
        .DocAuthCode = row.Text(10),
        .IssueDate = row.NullDate(11),
        .TaxBase0 = row.NullNumeric(12),
        .TaxBase15 = row.NullNumeric(13),
        .TaxAmount = row.NullNumeric(14),
        .Total = row.NullNumeric(15),
        .CreatedAt = row.Timestamptz(16),
        .UpdatedAt = row.Timestamptz(17),
    };
  });
}

}  // namespace sorlen::infrastructure::persistence::db
