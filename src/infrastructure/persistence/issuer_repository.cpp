/*
 * Creates, updates and loads issuers, translating between table rows and the domain record. Insert
 * and update fill their common columns through one template, and each then adds its own fields.
 * The active issuer is first reshaped into a plain table row, so it can share the mapping that the
 * receipt repository also uses, and its emission points are added on request. Driver errors are
 * returned unchanged.
 */
#include "infrastructure/persistence/issuer_repository.h"

#include "infrastructure/persistence/emission_point_repository.h"
#include "infrastructure/persistence/mappers.h"

namespace sorlen::infrastructure::persistence {

namespace {

// The active issuer's row as a plain row of the table: the statement's "" back to NULL.
db::Issuer FromActiveRow(const db::GetActiveIssuerRow& row) {
  // A column added to db::Issuer must be added here too: a member missing from this list silently
  // takes its default, and the active issuer would then lose the stored value.
  return db::Issuer{
      .ID = row.ID,
      .Ruc = row.Ruc,
      .BusinessName = row.BusinessName,
      .TradeName = MapStringToText(row.TradeName),
      .MainAddress = row.MainAddress,
      .EstablishmentAddress = row.EstablishmentAddress,
      .EstablishmentCode = row.EstablishmentCode,
      .EmissionPointCode = row.EmissionPointCode,
      .ContributionClass = MapStringToText(row.ContributionClass),
      .WithholdingAgent = MapStringToText(row.WithholdingAgent),
      .RimpeType = MapStringToText(row.RimpeType),
      .Environment = row.Environment,
      .SignaturePath = row.SignaturePath,
      .LogoPath = MapStringToText(row.LogoPath),
      .IsActive = row.IsActive,
      .CreatedAt = row.CreatedAt,
      .UpdatedAt = row.UpdatedAt,
      .SmtpServer = row.SmtpServer,
      .SmtpPort = row.SmtpPort,
      .SmtpUser = row.SmtpUser,
      .SmtpSsl = row.SmtpSsl,
      .KeepAccounting = row.KeepAccounting,
      .DefaultTaxRate = row.DefaultTaxRate,
      .BusinessType = MapStringToText(row.BusinessType),
  };
}

// The columns that the insert and the update both write; the active flag is set only on
// insert, the id picks the updated row.
template <typename Params>
Params ToWrittenColumns(const domain::Issuer& issuer) {
  // Works for both params types because they share these member names. The caller must complete
  // the result: Create adds the active flag and both timestamps, Update adds the update time and
  // the id.
  Params params;
  params.Ruc = issuer.RUC;
  params.BusinessName = issuer.BusinessName;
  params.TradeName = MapStringToText(issuer.TradeName);
  params.MainAddress = issuer.MainAddress;
  params.EstablishmentAddress = issuer.EstablishmentAddress;
  params.EstablishmentCode = issuer.EstablishmentCode;
  params.EmissionPointCode = issuer.EmissionPointCode;
  params.ContributionClass = MapStringToText(issuer.ContributionClass);
  params.WithholdingAgent = MapStringToText(issuer.WithholdingAgent);
  params.RimpeType = MapStringToText(issuer.RimpeType);
  params.Environment = issuer.Environment;
  params.KeepAccounting = issuer.KeepAccounting;
  params.SignaturePath = issuer.SignaturePath;
  params.LogoPath = MapStringToText(issuer.LogoPath);
  // The server and user go over as they stand, without the text mapping used for the optional
  // columns above, so an empty value is not turned into NULL here.
  params.SmtpServer = issuer.SMTPServer;
  params.SmtpPort = issuer.SMTPPort;
  params.SmtpUser = issuer.SMTPUser;
  params.SmtpSsl = issuer.SMTPSSL;
  params.DefaultTaxRate = issuer.DefaultTaxRate;
  params.BusinessType = MapStringToText(issuer.BusinessType);
  return params;
}

}  // namespace

// EmissionPoints is left empty, because the points live in rows of their own; GetActive adds them
// after this mapping.
domain::Issuer MapDBIssuerToDomain(const db::Issuer& row) {
  domain::Issuer issuer;
  issuer.ID = row.ID;
  issuer.CreatedAt = row.CreatedAt;
  issuer.UpdatedAt = row.UpdatedAt;
  issuer.RUC = row.Ruc;
  issuer.BusinessName = row.BusinessName;
  issuer.TradeName = MapTextToString(row.TradeName);
  issuer.MainAddress = row.MainAddress;
  issuer.EstablishmentAddress = row.EstablishmentAddress;
  issuer.EstablishmentCode = row.EstablishmentCode;
  issuer.EmissionPointCode = row.EmissionPointCode;
  issuer.ContributionClass = MapTextToString(row.ContributionClass);
  issuer.WithholdingAgent = MapTextToString(row.WithholdingAgent);
  issuer.RimpeType = MapTextToString(row.RimpeType);
  issuer.Environment = row.Environment;
  // NULL reads as false, and a later Update of the same record then sends false, so the
  // distinction is lost after one round trip.
  issuer.KeepAccounting = row.KeepAccounting.value_or(false);
  issuer.SignaturePath = row.SignaturePath;
  issuer.LogoPath = MapTextToString(row.LogoPath);
  issuer.IsActive = row.IsActive.value_or(false);
  issuer.BusinessType = MapTextToString(row.BusinessType);
  issuer.DefaultTaxRate = MapInt4ToInt(row.DefaultTaxRate);
  issuer.SMTPServer = row.SmtpServer;
  // A NULL port keeps whatever domain::Issuer starts with, instead of forcing a 0 over it.
  if (row.SmtpPort) issuer.SMTPPort = *row.SmtpPort;
  issuer.SMTPUser = row.SmtpUser;
  issuer.SMTPSSL = row.SmtpSsl.value_or(false);
  return issuer;
}

// The ID and timestamps are written back only after the insert succeeds, so on an error the
// caller's issuer is unchanged.
base::Status IssuerRepositoryImpl::Create(const base::Context& ctx, domain::Issuer& issuer) {
  const auto now = base::Now();
  auto params = ToWrittenColumns<db::CreateIssuerParams>(issuer);
  params.IsActive = issuer.IsActive;
  params.CreatedAt = now;
  params.UpdatedAt = now;
  auto created = queries_.CreateIssuer(ctx, params);
  if (!created) return std::unexpected(created.error());
  issuer.ID = created->ID;
  issuer.CreatedAt = created->CreatedAt;
  issuer.UpdatedAt = created->UpdatedAt;
  return {};
}

base::Result<std::optional<domain::Issuer>> IssuerRepositoryImpl::GetActive(const base::Context& ctx,
                                                                            const domain::IssuerOptions& options) {
  auto row = queries_.GetActiveIssuer(ctx);
  if (!row) {
    // Having no active issuer is an expected state, returned as an empty optional; any other
    // failure stays an error.
    if (base::IsNoRows(row.error())) return std::nullopt;
    return std::unexpected(row.error());
  }
  auto issuer = MapDBIssuerToDomain(FromActiveRow(*row));
  // An empty list of points can mean that they were not asked for, that there are none, or that
  // reading them failed. A caller that must know which should query the points directly.
  if (options.LoadEmissionPoints) {
    // The points are an extra: the issuer is returned without them when they cannot be read.
    if (auto points = queries_.GetEmissionPointsByIssuerID(ctx, issuer.ID)) {
      for (const auto& point : *points) issuer.EmissionPoints.push_back(MapDBEmissionPointToDomain(point));
    }
  }
  return issuer;
}

// An unknown ID is not an error here: the count is 0 and the caller decides what that means. A
// changed IsActive in the record is not passed on.
base::Result<std::int64_t> IssuerRepositoryImpl::Update(const base::Context& ctx, const domain::Issuer& issuer) {
  auto params = ToWrittenColumns<db::UpdateIssuerParams>(issuer);
  params.UpdatedAt = base::Now();
  params.ID = issuer.ID;
  auto updated = queries_.UpdateIssuer(ctx, params);
  if (!updated) return std::unexpected(updated.error());
  return updated->RowsAffected;
}

}  // namespace sorlen::infrastructure::persistence
