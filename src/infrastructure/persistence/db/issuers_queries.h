/*
 * Declares the parameters, rows and query methods for `issuers`. Inserts and updates take a full
 * params struct, and reads return one of two row shapes: GetActiveIssuerRow with fallbacks already
 * applied, or Issuer with NULLs kept as nullopt. The .cpp fills the row structs with designated
 * initializers, which C++ requires in declaration order, so moving a field here means moving it
 * there too.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// No statement carries an SMTP password: the inserts and the update write NULL into
// `smtp_password` themselves, and no read selects it.
struct CreateIssuerParams {
  std::string Ruc;
  std::string BusinessName;
  // nullopt is stored as NULL, which GetActiveIssuer later reads as "" and GetIssuerByID as
  // nullopt.
  std::optional<std::string> TradeName;
  std::string MainAddress;
  std::string EstablishmentAddress;
  std::string EstablishmentCode;
  std::string EmissionPointCode;
  std::optional<std::string> ContributionClass;
  std::optional<std::string> WithholdingAgent;
  std::optional<std::string> RimpeType;
  std::int64_t Environment = 0;
  bool KeepAccounting = false;
  std::string SignaturePath;
  std::optional<std::string> LogoPath;
  bool IsActive = false;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  std::optional<std::string> SmtpServer;
  std::optional<std::int64_t> SmtpPort;
  std::optional<std::string> SmtpUser;
  bool SmtpSsl = false;
  // Not optional, so an unset rate is stored as 0. The fallback of 4 in GetActiveIssuer applies to
  // NULL and does not replace that 0.
  std::int64_t DefaultTaxRate = 0;
  // Left at nullopt, the column is NULL and GetActiveIssuer reports "General".
  std::optional<std::string> BusinessType;
};

struct CreateIssuerRow {
  std::int32_t ID = 0;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// The active issuer, with the optional texts read as "" and the defaults of the tax rate
// and business type filled in by the statement.
struct GetActiveIssuerRow {
  std::int32_t ID = 0;
  std::string Ruc;
  std::string BusinessName;
  std::string TradeName;
  std::string MainAddress;
  std::string EstablishmentAddress;
  std::string EstablishmentCode;
  std::string EmissionPointCode;
  std::string ContributionClass;
  std::string WithholdingAgent;
  std::string RimpeType;
  std::int32_t Environment = 0;
  std::optional<bool> KeepAccounting;
  std::string SignaturePath;
  std::string LogoPath;
  // Holds true whenever a row comes back, since the statement filters on is_active = TRUE.
  std::optional<bool> IsActive;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  // The SMTP fields get no fallback from the statement, so a missing setting stays nullopt here,
  // unlike the optional texts above.
  std::optional<std::string> SmtpServer;
  std::optional<std::int32_t> SmtpPort;
  std::optional<std::string> SmtpUser;
  std::optional<bool> SmtpSsl;
  std::int32_t DefaultTaxRate = 0;
  std::string BusinessType;
};

// A row of `issuers` with the table's nullability (the password column left out).
struct Issuer {
  std::int32_t ID = 0;
  std::string Ruc;
  std::string BusinessName;
  std::optional<std::string> TradeName;
  std::string MainAddress;
  std::string EstablishmentAddress;
  std::string EstablishmentCode;
  std::string EmissionPointCode;
  std::optional<std::string> ContributionClass;
  std::optional<std::string> WithholdingAgent;
  std::optional<std::string> RimpeType;
  std::int32_t Environment = 0;
  std::string SignaturePath;
  std::optional<std::string> LogoPath;
  std::optional<bool> IsActive;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  std::optional<std::string> SmtpServer;
  std::optional<std::int32_t> SmtpPort;
  std::optional<std::string> SmtpUser;
  std::optional<bool> SmtpSsl;
  std::optional<bool> KeepAccounting;
  // nullopt where the column is NULL; the same issuer read through GetActiveIssuer shows 4.
  std::optional<std::int32_t> DefaultTaxRate;
  std::optional<std::string> BusinessType;
};

// A full replacement rather than a patch: a field left at its default is written as that default.
// There is no IsActive or CreatedAt because the update does not touch those columns.
struct UpdateIssuerParams {
  std::string Ruc;
  std::string BusinessName;
  std::optional<std::string> TradeName;
  std::string MainAddress;
  std::string EstablishmentAddress;
  std::string EstablishmentCode;
  std::string EmissionPointCode;
  std::optional<std::string> ContributionClass;
  std::optional<std::string> WithholdingAgent;
  std::optional<std::string> RimpeType;
  std::int64_t Environment = 0;
  bool KeepAccounting = false;
  std::string SignaturePath;
  std::optional<std::string> LogoPath;
  base::Timestamp UpdatedAt{};
  std::optional<std::string> SmtpServer;
  std::optional<std::int64_t> SmtpPort;
  std::optional<std::string> SmtpUser;
  bool SmtpSsl = false;
  std::int64_t DefaultTaxRate = 0;
  std::optional<std::string> BusinessType;
  // Picks the row to update and is not itself written.
  std::int64_t ID = 0;
};

// Statements of `issuers`.
class IssuersQueries : public QueryFamily {
 public:
  base::Result<CreateIssuerRow> CreateIssuer(const base::Context& ctx, const CreateIssuerParams& arg) const;
  // Fails with "no rows" when no issuer is active, so callers must handle that case as an error
  // result.
  base::Result<GetActiveIssuerRow> GetActiveIssuer(const base::Context& ctx) const;
  base::Result<Issuer> GetIssuerByID(const base::Context& ctx, std::int64_t id) const;
  base::Result<CommandTag> UpdateIssuer(const base::Context& ctx, const UpdateIssuerParams& arg) const;
};

}  // namespace sorlen::infrastructure::persistence::db
