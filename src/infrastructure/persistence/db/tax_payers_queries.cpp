/*
 * Holds the SQL for tax payers and their addresses and the methods that run it. Each method passes
 * its statement and a list of values to a helper inherited from QueryFamily, and those returning
 * rows add a function that builds a struct from a Row. Two links are by position alone and are not
 * checked by the compiler: the order of the values against $1, $2 and so on, and the order of the
 * selected columns against the indexes in the scan functions. A change to a statement therefore
 * has to be made together with its method or scan function.
 */
#include "infrastructure/persistence/db/tax_payers_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// The search text is bound as a value and only wrapped in "%" by the server: "%" and "_"
// typed by the user keep their pattern meaning, and nothing reaches the SQL text.
constexpr std::string_view kCountTaxPayers = R"sql(-- name: CountTaxPayers :one
SELECT count(*) FROM tax_payers
WHERE name ILIKE ('%' || $1 || '%')
   OR identification ILIKE ('%' || $1 || '%')
   OR trade_name ILIKE ('%' || $1 || '%'))sql";

// Both times come from the caller, not from the server's clock. Setting is_default here leaves the
// flags of the tax payer's other addresses as they are.
constexpr std::string_view kCreateAddress = R"sql(-- name: CreateAddress :one
INSERT INTO tax_payer_addresses (tax_payer_id, alias, address_line1, address_line2, phone, email_notification,
                                 is_default, created_at, updated_at)
VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)
RETURNING id)sql";

// The stored times are returned along with the id, so the caller continues with what the table
// holds, at the server's microsecond precision.
constexpr std::string_view kCreateTaxPayer = R"sql(-- name: CreateTaxPayer :one
INSERT INTO tax_payers (identification, identification_type, name, trade_name, email, phone, created_at, updated_at)
VALUES ($1, $2, $3, $4, $5, $6, $7, $8)
RETURNING id, created_at, updated_at)sql";

// An id without a row is no SQL error: the statement succeeds and deletes zero rows, so the caller
// has to look at the command tag to notice.
constexpr std::string_view kDeleteAddress = R"sql(-- name: DeleteAddress :execresult
DELETE FROM tax_payer_addresses WHERE id = $1)sql";

// The column list has to stay the same as in kGetAddressesByTaxPayerID, because ScanAddress reads
// the rows of both.
constexpr std::string_view kGetAddressByID = R"sql(-- name: GetAddressByID :one
SELECT id, tax_payer_id, alias, address_line1, address_line2, phone, email_notification, is_default,
       created_at, updated_at
FROM tax_payer_addresses
WHERE id = $1)sql";

// A NULL flag (rows written by other tools) must not sort ahead of the default address.
constexpr std::string_view kGetAddressesByTaxPayerID = R"sql(-- name: GetAddressesByTaxPayerID :many
SELECT id, tax_payer_id, alias, address_line1, address_line2, phone, email_notification, is_default,
       created_at, updated_at
FROM tax_payer_addresses
WHERE tax_payer_id = $1
ORDER BY is_default DESC NULLS LAST, alias ASC, id ASC)sql";

// These nine columns, in this order, are what ScanTaxPayer expects; the lookup by identification,
// the list and the search repeat them.
constexpr std::string_view kGetTaxPayerByID = R"sql(-- name: GetTaxPayerByID :one
SELECT id, identification, identification_type, name, trade_name, email, phone, created_at, updated_at
FROM tax_payers
WHERE id = $1)sql";

// An exact, case-sensitive comparison, unlike the search, which finds the text anywhere in the
// column.
constexpr std::string_view kGetTaxPayerByIdentification = R"sql(-- name: GetTaxPayerByIdentification :one
SELECT id, identification, identification_type, name, trade_name, email, phone, created_at, updated_at
FROM tax_payers
WHERE identification = $1)sql";

// There is no LIMIT, so the result grows with the table. The id settles the order of equal names
// and keeps it the same from call to call.
constexpr std::string_view kListTaxPayers = R"sql(-- name: ListTaxPayers :many
SELECT id, identification, identification_type, name, trade_name, email, phone, created_at, updated_at
FROM tax_payers
ORDER BY name ASC, id ASC)sql";

// Writes to all addresses of the tax payer, so a NULL flag becomes FALSE as well. updated_at is
// not touched.
constexpr std::string_view kResetDefaultAddress = R"sql(-- name: ResetDefaultAddress :exec
UPDATE tax_payer_addresses SET is_default = FALSE WHERE tax_payer_id = $1)sql";

// Names repeat, so the id keeps pages from sharing or skipping rows.
constexpr std::string_view kSearchTaxPayers = R"sql(-- name: SearchTaxPayers :many
SELECT id, identification, identification_type, name, trade_name, email, phone, created_at, updated_at
FROM tax_payers
WHERE name ILIKE ('%' || $1 || '%')
   OR identification ILIKE ('%' || $1 || '%')
   OR trade_name ILIKE ('%' || $1 || '%')
ORDER BY name ASC, id ASC
LIMIT $2 OFFSET $3)sql";

// Changes one row and does not look at its tax payer's other addresses; updated_at stays as it
// was.
constexpr std::string_view kSetDefaultAddress = R"sql(-- name: SetDefaultAddress :execresult
UPDATE tax_payer_addresses SET is_default = TRUE WHERE id = $1)sql";

// Every column in the list is overwritten: an empty optional clears the old value and does not
// keep it. The owner and created_at are not in the list, so an address cannot move to another tax
// payer here.
constexpr std::string_view kUpdateAddress = R"sql(-- name: UpdateAddress :execresult
UPDATE tax_payer_addresses
SET alias = $1, address_line1 = $2, address_line2 = $3, phone = $4, email_notification = $5, is_default = $6,
    updated_at = $7
WHERE id = $8)sql";

// identification is not in the list and so cannot be changed through this statement, though its
// type can.
constexpr std::string_view kUpdateTaxPayer = R"sql(-- name: UpdateTaxPayer :execresult
UPDATE tax_payers
SET name = $1, trade_name = $2, email = $3, phone = $4, identification_type = $5, updated_at = $6
WHERE id = $7)sql";

// Serves four statements. The plain readers throw ScanError on NULL, so one row with a NULL email,
// for example, makes the read fail; only trade_name and phone may be NULL. When a column is added
// in the middle of the select lists, the indexes after it shift.
GetTaxPayerByIDRow ScanTaxPayer(const Row& row) {
  return GetTaxPayerByIDRow{
      .ID = row.Int4(0),
      .Identification = row.Text(1),
      .IdentificationType = row.Text(2),
      .Name = row.Text(3),
      .TradeName = row.NullText(4),
      .Email = row.Text(5),
      .Phone = row.NullText(6),
      .CreatedAt = row.Timestamptz(7),
      .UpdatedAt = row.Timestamptz(8),
  };
}

// The flag is read with NullBool because the column may hold NULL, which a plain Bool would turn
// into an error for the whole read.
GetAddressesByTaxPayerIDRow ScanAddress(const Row& row) {
  return GetAddressesByTaxPayerIDRow{
      .ID = row.Int4(0),
      .TaxPayerID = row.Int4(1),
      .Alias = row.Text(2),
      .AddressLine1 = row.Text(3),
      .AddressLine2 = row.NullText(4),
      .Phone = row.NullText(5),
      .EmailNotification = row.NullText(6),
      .IsDefault = row.NullBool(7),
      .CreatedAt = row.Timestamptz(8),
      .UpdatedAt = row.Timestamptz(9),
  };
}

}  // namespace

// count(*) is a bigint, hence Int8, and it gives one row even when nothing matches, with the value
// 0. A NULL trade_name makes its own comparison unknown but does not hide a row whose name or
// identification matches. The conditions have to stay equal to those of SearchTaxPayers, or the
// page count will not fit the pages.
base::Result<std::int64_t> TaxPayersQueries::CountTaxPayers(const base::Context& ctx,
                                                            const std::string& search) const {
  return One(ctx, kCountTaxPayers, {search}, [](const Row& row) { return row.Int8(0); });
}

base::Result<std::int32_t> TaxPayersQueries::CreateAddress(const base::Context& ctx,
                                                           const CreateAddressParams& arg) const {
  // The nine values follow the column list of the INSERT. Several neighbours have the same type,
  // so swapping AddressLine1 and Alias, for example, would compile and store them in the wrong
  // columns.
  return One(ctx, kCreateAddress,
             {arg.TaxPayerID, arg.Alias, arg.AddressLine1, arg.AddressLine2, arg.Phone, arg.EmailNotification,
              arg.IsDefault, arg.CreatedAt, arg.UpdatedAt},
             [](const Row& row) { return row.Int4(0); });
}

base::Result<CreateTaxPayerRow> TaxPayersQueries::CreateTaxPayer(const base::Context& ctx,
                                                                 const CreateTaxPayerParams& arg) const {
  return One(ctx, kCreateTaxPayer,
             {arg.Identification, arg.IdentificationType, arg.Name, arg.TradeName, arg.Email, arg.Phone, arg.CreatedAt,
              arg.UpdatedAt},
             [](const Row& row) {
               // The indexes follow the RETURNING clause, not the column list of the INSERT: 0 is
               // the id, 1 and 2 are the times.
               return CreateTaxPayerRow{
                   .ID = row.Int4(0), .CreatedAt = row.Timestamptz(1), .UpdatedAt = row.Timestamptz(2)};
             });
}

base::Result<CommandTag> TaxPayersQueries::DeleteAddress(const base::Context& ctx, std::int64_t id) const {
  return ExecResult(ctx, kDeleteAddress, {id});
}

base::Result<GetAddressByIDRow> TaxPayersQueries::GetAddressByID(const base::Context& ctx, std::int64_t id) const {
  return One(ctx, kGetAddressByID, {id}, ScanAddress);
}

// A tax payer without addresses and an unknown tax payer both match no rows, so the result does
// not tell them apart.
base::Result<std::vector<GetAddressesByTaxPayerIDRow>> TaxPayersQueries::GetAddressesByTaxPayerID(
    const base::Context& ctx, std::int64_t tax_payer_id) const {
  return Many(ctx, kGetAddressesByTaxPayerID, {tax_payer_id}, ScanAddress);
}

base::Result<GetTaxPayerByIDRow> TaxPayersQueries::GetTaxPayerByID(const base::Context& ctx, std::int64_t id) const {
  return One(ctx, kGetTaxPayerByID, {id}, ScanTaxPayer);
}

base::Result<GetTaxPayerByIdentificationRow> TaxPayersQueries::GetTaxPayerByIdentification(
    const base::Context& ctx, const std::string& identification) const {
  return One(ctx, kGetTaxPayerByIdentification, {identification}, ScanTaxPayer);
}

base::Result<std::vector<ListTaxPayersRow>> TaxPayersQueries::ListTaxPayers(const base::Context& ctx) const {
  return Many(ctx, kListTaxPayers, {}, ScanTaxPayer);
}

// Run this before SetDefaultAddress; in the reverse order it would clear the flag just set. If the
// second step fails after the first is committed, the tax payer is left without a default, so the
// two belong in one transaction.
base::Status TaxPayersQueries::ResetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id) const {
  return Exec(ctx, kResetDefaultAddress, {tax_payer_id});
}

base::Result<std::vector<SearchTaxPayersRow>> TaxPayersQueries::SearchTaxPayers(
    const base::Context& ctx, const SearchTaxPayersParams& arg) const {
  // Limit and Offset count rows, not pages: with 45 matches and a limit of 20, offset 40 gives the
  // last 5 rows, and offset 60 gives none.
  return Many(ctx, kSearchTaxPayers, {arg.Name, arg.Limit, arg.Offset}, ScanTaxPayer);
}

base::Result<CommandTag> TaxPayersQueries::SetDefaultAddress(const base::Context& ctx, std::int64_t id) const {
  return ExecResult(ctx, kSetDefaultAddress, {id});
}

// Passing IsDefault as true marks this address without clearing the flag on the others, so
// ResetDefaultAddress has to come first here too.
base::Result<CommandTag> TaxPayersQueries::UpdateAddress(const base::Context& ctx,
                                                         const UpdateAddressParams& arg) const {
  return ExecResult(ctx, kUpdateAddress,
                    {arg.Alias, arg.AddressLine1, arg.AddressLine2, arg.Phone, arg.EmailNotification, arg.IsDefault,
                     arg.UpdatedAt, arg.ID});
}

base::Result<CommandTag> TaxPayersQueries::UpdateTaxPayer(const base::Context& ctx,
                                                          const UpdateTaxPayerParams& arg) const {
  // The order is that of the SET list, with IdentificationType after Phone and the id last, which
  // differs from CreateTaxPayer.
  return ExecResult(ctx, kUpdateTaxPayer,
                    {arg.Name, arg.TradeName, arg.Email, arg.Phone, arg.IdentificationType, arg.UpdatedAt, arg.ID});
}

}  // namespace sorlen::infrastructure::persistence::db
