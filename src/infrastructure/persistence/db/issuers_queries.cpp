/*
 * Holds the SQL for `issuers` and the methods that bind arguments to it and turn result rows into
 * structs. Arguments are matched to $1, $2 and so on by their order, and columns are read by
 * zero-based position, so a statement, its argument list and its scan lambda have to change
 * together. The two reads treat NULL differently: the active-issuer read fills in fallbacks for
 * several columns, while the read by id passes NULL on as nullopt. Failures, including a scan that
 * throws, come back as the error of the base::Result.
 */
#include "infrastructure/persistence/db/issuers_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// The SMTP password is written as NULL by the statement itself, so no caller can store one.
constexpr std::string_view kCreateIssuer = R"sql(-- name: CreateIssuer :one
INSERT INTO issuers (
  ruc, business_name, trade_name, main_address, establishment_address, establishment_code,
  emission_point_code, contribution_class, withholding_agent, rimpe_type, environment, keep_accounting,
  signature_path, logo_path, is_active, created_at, updated_at, smtp_server, smtp_port, smtp_user,
  smtp_password, smtp_ssl, default_tax_rate, business_type
) VALUES (
  $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20,
  NULL, $21, $22, $23
)
RETURNING id, created_at, updated_at)sql";

// COALESCE replaces NULL only: a NULL tax rate reads as 4, but a stored 0 stays 0. A row whose
// is_active is NULL does not match. LIMIT 1 has no ORDER BY, so a predictable answer depends on at
// most one issuer being active.
constexpr std::string_view kGetActiveIssuer = R"sql(-- name: GetActiveIssuer :one
SELECT id, ruc, business_name, COALESCE(trade_name, '')::text AS trade_name, main_address,
       establishment_address, establishment_code, emission_point_code,
       COALESCE(contribution_class, '')::text AS contribution_class,
       COALESCE(withholding_agent, '')::text AS withholding_agent,
       COALESCE(rimpe_type, '')::text AS rimpe_type, environment, keep_accounting, signature_path,
       COALESCE(logo_path, '')::text AS logo_path, is_active, created_at, updated_at, smtp_server, smtp_port,
       smtp_user, smtp_ssl, COALESCE(default_tax_rate, 4)::int AS default_tax_rate,
       COALESCE(business_type, 'General')::text AS business_type
FROM issuers
WHERE is_active = TRUE
LIMIT 1)sql";

// The column order is not that of kGetActiveIssuer: keep_accounting comes after smtp_ssl here, so
// the two scans cannot share positions.
constexpr std::string_view kGetIssuerByID = R"sql(-- name: GetIssuerByID :one
SELECT id, ruc, business_name, trade_name, main_address, establishment_address, establishment_code,
       emission_point_code, contribution_class, withholding_agent, rimpe_type, environment, signature_path,
       logo_path, is_active, created_at, updated_at, smtp_server, smtp_port, smtp_user, smtp_ssl,
       keep_accounting, default_tax_rate, business_type
FROM issuers
WHERE id = $1)sql";

// Clears any SMTP password an older version may have left.
constexpr std::string_view kUpdateIssuer = R"sql(-- name: UpdateIssuer :execresult
UPDATE issuers
SET ruc = $1, business_name = $2, trade_name = $3, main_address = $4, establishment_address = $5,
    establishment_code = $6, emission_point_code = $7, contribution_class = $8, withholding_agent = $9,
    rimpe_type = $10, environment = $11, keep_accounting = $12, signature_path = $13, logo_path = $14,
    updated_at = $15, smtp_server = $16, smtp_port = $17, smtp_user = $18, smtp_password = NULL,
    smtp_ssl = $19, default_tax_rate = $20, business_type = $21
WHERE id = $22)sql";

}  // namespace

// The timestamps returned are the stored values of the caller's CreatedAt and UpdatedAt; the id is
// the part the caller could not know beforehand.
base::Result<CreateIssuerRow> IssuersQueries::CreateIssuer(const base::Context& ctx,
                                                           const CreateIssuerParams& arg) const {
  // The statement names 24 columns but takes 23 arguments, because smtp_password is a literal
  // NULL. From there on the numbers lag by one: smtp_ssl is the 22nd column yet is bound to $21,
  // so SmtpSsl follows SmtpUser directly.
  return One(ctx, kCreateIssuer,
             {arg.Ruc,
              arg.BusinessName,
              arg.TradeName,
              arg.MainAddress,
              arg.EstablishmentAddress,
              arg.EstablishmentCode,
              arg.EmissionPointCode,
              arg.ContributionClass,
              arg.WithholdingAgent,
              arg.RimpeType,
              arg.Environment,
              arg.KeepAccounting,
              arg.SignaturePath,
              arg.LogoPath,
              arg.IsActive,
              arg.CreatedAt,
              arg.UpdatedAt,
              arg.SmtpServer,
              arg.SmtpPort,
              arg.SmtpUser,
              arg.SmtpSsl,
              arg.DefaultTaxRate,
              arg.BusinessType},
             [](const Row& row) {
               // Positions follow the RETURNING list, not the column list of the INSERT.
               return CreateIssuerRow{
                   .ID = row.Int4(0), .CreatedAt = row.Timestamptz(1), .UpdatedAt = row.Timestamptz(2)};
             });
}

// With no active issuer the result is the "no rows" error from One, not an empty struct.
base::Result<GetActiveIssuerRow> IssuersQueries::GetActiveIssuer(const base::Context& ctx) const {
  return One(ctx, kGetActiveIssuer, {}, [](const Row& row) {
    // The columns wrapped in COALESCE are read with the plain Text and Int4 readers, since they
    // cannot be NULL. The SMTP columns, keep_accounting and is_active are selected as stored and
    // need the Null readers. Removing a COALESCE from the SQL means changing the reader and the
    // field type as well.
    return GetActiveIssuerRow{
        .ID = row.Int4(0),
        .Ruc = row.Text(1),
        .BusinessName = row.Text(2),
        .TradeName = row.Text(3),
        .MainAddress = row.Text(4),
        .EstablishmentAddress = row.Text(5),
        .EstablishmentCode = row.Text(6),
        .EmissionPointCode = row.Text(7),
        .ContributionClass = row.Text(8),
        .WithholdingAgent = row.Text(9),
        .RimpeType = row.Text(10),
        .Environment = row.Int4(11),
        .KeepAccounting = row.NullBool(12),
        .SignaturePath = row.Text(13),
        .LogoPath = row.Text(14),
        .IsActive = row.NullBool(15),
        .CreatedAt = row.Timestamptz(16),
        .UpdatedAt = row.Timestamptz(17),
        .SmtpServer = row.NullText(18),
        .SmtpPort = row.NullInt4(19),
        .SmtpUser = row.NullText(20),
        .SmtpSsl = row.NullBool(21),
        .DefaultTaxRate = row.Int4(22),
        .BusinessType = row.Text(23),
    };
  });
}

// Finds the issuer whether or not it is active; an id without a row gives the "no rows" error.
base::Result<Issuer> IssuersQueries::GetIssuerByID(const base::Context& ctx, std::int64_t id) const {
  return One(ctx, kGetIssuerByID, {id}, [](const Row& row) {
    // Compared with the active-issuer scan, signature_path through smtp_ssl sit one position
    // lower, because keep_accounting has moved from 12 to 21. SignaturePath, for example, is 12
    // here and 13 there.
    return Issuer{
        .ID = row.Int4(0),
        .Ruc = row.Text(1),
        .BusinessName = row.Text(2),
        .TradeName = row.NullText(3),
        .MainAddress = row.Text(4),
        .EstablishmentAddress = row.Text(5),
        .EstablishmentCode = row.Text(6),
        .EmissionPointCode = row.Text(7),
        .ContributionClass = row.NullText(8),
        .WithholdingAgent = row.NullText(9),
        .RimpeType = row.NullText(10),
        .Environment = row.Int4(11),
        .SignaturePath = row.Text(12),
        .LogoPath = row.NullText(13),
        .IsActive = row.NullBool(14),
        .CreatedAt = row.Timestamptz(15),
        .UpdatedAt = row.Timestamptz(16),
        .SmtpServer = row.NullText(17),
        .SmtpPort = row.NullInt4(18),
        .SmtpUser = row.NullText(19),
        .SmtpSsl = row.NullBool(20),
        .KeepAccounting = row.NullBool(21),
        .DefaultTaxRate = row.NullInt4(22),
        .BusinessType = row.NullText(23),
    };
  });
}

// Overwrites all the columns it names, so an optional left at nullopt stores NULL rather than
// keeping the old value. To change one field, load the issuer first and send the rest back
// unchanged. is_active and created_at are not in the statement and keep their values. An id that
// matches no row is not an SQL error, so the caller has to look at the tag to notice it.
base::Result<CommandTag> IssuersQueries::UpdateIssuer(const base::Context& ctx, const UpdateIssuerParams& arg) const {
  // SmtpUser is $18 and SmtpSsl $19, with the literal NULL password between them taking no number.
  // ID goes last because the WHERE clause uses $22.
  return ExecResult(ctx, kUpdateIssuer,
                    {arg.Ruc,
                     arg.BusinessName,
                     arg.TradeName,
                     arg.MainAddress,
                     arg.EstablishmentAddress,
                     arg.EstablishmentCode,
                     arg.EmissionPointCode,
                     arg.ContributionClass,
                     arg.WithholdingAgent,
                     arg.RimpeType,
                     arg.Environment,
                     arg.KeepAccounting,
                     arg.SignaturePath,
                     arg.LogoPath,
                     arg.UpdatedAt,
                     arg.SmtpServer,
                     arg.SmtpPort,
                     arg.SmtpUser,
                     arg.SmtpSsl,
                     arg.DefaultTaxRate,
                     arg.BusinessType,
                     arg.ID});
}

}  // namespace sorlen::infrastructure::persistence::db
