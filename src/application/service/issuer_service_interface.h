#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/emission_point.h"
#include "domain/issuer.h"
#include "domain/options.h"

namespace sorlen::application::service {

inline constexpr std::string_view kNoActiveIssuer = "no hay emisor activo";
// A write that matches no row (see NotFoundError).
inline constexpr std::string_view kIssuerNotFound = "el emisor no existe";
inline constexpr std::string_view kEmissionPointNotFound = "el punto de emisión no existe";
// The credential-store entry of a certificate password: this service name, the RUC as account.
inline constexpr std::string_view kCredentialService = "Sorlen";

// The issuing business: its electronic-invoicing configuration, its emission points and the
// certificate password, which is kept in the operating system's credential store only.
class IssuerServiceInterface {
 public:
  virtual ~IssuerServiceInterface() = default;

  // The active issuer, or nothing (and no error) while none is configured.
  virtual base::Result<std::optional<domain::Issuer>> GetActive(const base::Context& ctx,
                                                                const domain::IssuerOptions& options) = 0;
  // The active issuer without its emission points, or nothing.
  virtual base::Result<std::optional<domain::Issuer>> GetIssuerConfig(const base::Context& ctx) = 0;
  // The active issuer's points by receipt type, then emission point code; kNoActiveIssuer
  // when there is none.
  virtual base::Result<std::vector<domain::EmissionPoint>> GetEmissionPoints(const base::Context& ctx) = 0;
  // Stores the user's correction of `before`, the point as it was read: only the values that
  // differ from it are written, so a number drawn meanwhile is not undone.
  // kEmissionPointNotFound when its ID matches no point.
  virtual base::Status UpdateEmissionPoint(const base::Context& ctx, const domain::EmissionPoint& point,
                                           const domain::EmissionPoint& before) = 0;
  // Creates or updates the active issuer and adds its invoice and credit-note points for the
  // codes, in one database transaction; after the commit a non-empty password goes to the
  // credential store. The record receives the issuer's ID and creation time. An active issuer
  // that vanishes before its update fails the save with kIssuerNotFound, changing nothing.
  // A RUC that is not 13 digits ending in "001" is refused before anything is written.
  virtual base::Status SaveIssuerConfig(const base::Context& ctx, domain::Issuer& issuer,
                                        const std::string& certificate_password) = 0;
  // The stored certificate password; an error of kind NotFound when there is none.
  virtual base::Result<std::string> GetSignaturePassword(const std::string& ruc) = 0;
};

}  // namespace sorlen::application::service
