/*
 * Manages the active issuer, its emission points and the certificate password. Reads go straight
 * to the repositories, while saving a configuration runs in a fixed order: check the RUC, write
 * issuer and points in one transaction, then store the password. The database and the credential
 * store share no transaction, which is why that order decides what remains after a failure. The
 * RUC links the two: it is the account name under which the password is both saved and fetched.
 */
#include "application/service/issuer_service.h"

#include <utility>

#include "application/service/vanished_record.h"
#include "domain/codes.h"
#include "sri/access_key.h"

namespace sorlen::application::service {

IssuerService::IssuerService(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
                             std::shared_ptr<logging::Logger> error_logger,
                             std::shared_ptr<infrastructure::security::CredentialStore> credential_store)
    : uow_(std::move(uow)),
      info_logger_(std::move(info_logger)),
      error_logger_(std::move(error_logger)),
      credential_store_(std::move(credential_store)) {}

base::Result<std::optional<domain::Issuer>> IssuerService::GetActive(const base::Context& ctx,
                                                                     const domain::IssuerOptions& options) {
  return uow_->Issuers().GetActive(ctx, options);
}

base::Result<std::optional<domain::Issuer>> IssuerService::GetIssuerConfig(const base::Context& ctx) {
  return uow_->Issuers().GetActive(ctx, {});
}

// A failed look-up of the issuer and a missing issuer give the same kNoActiveIssuer error; the
// cause of the failure is not passed on.
base::Result<std::vector<domain::EmissionPoint>> IssuerService::GetEmissionPoints(const base::Context& ctx) {
  auto active = uow_->Issuers().GetActive(ctx, {});
  if (!active || !*active) return base::Fail(std::string(kNoActiveIssuer), base::ErrorKind::NotFound);
  return uow_->EmissionPoints().GetAllByIssuer(ctx, (*active)->ID);
}

base::Status IssuerService::UpdateEmissionPoint(const base::Context& ctx, const domain::EmissionPoint& point,
                                                const domain::EmissionPoint& before) {
  // RequireRow turns an update that matched no row into kEmissionPointNotFound, so a vanished
  // point is reported and logged like any other failure.
  auto updated = RequireRow(uow_->EmissionPoints().Update(ctx, point, before), kEmissionPointNotFound);
  if (!updated) {
    error_logger_->Printf("Failed to update emission point %s: %s", point.EmissionPointCode,
                          updated.error().Message());
  }
  return updated;
}

base::Status IssuerService::SaveIssuerConfig(const base::Context& ctx, domain::Issuer& issuer,
                                             const std::string& certificate_password) {
  // Every access key carries the RUC: one of another form would only be refused by the
  // authority, after numbers were drawn and documents signed.
  if (auto ruc = sri::CheckIssuerRuc(issuer.RUC); !ruc) {
    error_logger_->Printf("Failed to save issuer config: %s", ruc.error().Message());
    return ruc;
  }
  // Everything inside must go through tx, not uow_, to belong to the transaction. A failing status
  // from the lambda comes back here, and the password step is then never reached.
  auto saved = uow_->RunInTransaction(
      ctx, [&](domain::UnitOfWork& tx) -> base::Status { return SaveInTransaction(ctx, tx, issuer); });
  if (!saved) {
    error_logger_->Printf("Failed to save issuer config: %s", saved.error().Message());
    return saved;
  }

  // Only after the commit: a password must never be stored for a configuration that was not.
  // An empty one leaves an earlier entry in place.
  if (!certificate_password.empty()) {
    // When this fails the configuration is already committed and stays so, although the caller
    // receives an error. Saving again is harmless: the issuer is then found and updated, and its
    // existing points are kept.
    auto stored = credential_store_->Save(std::string(kCredentialService), issuer.RUC, certificate_password);
    if (!stored) {
      error_logger_->Printf("Failed to save password to keyring: %s", stored.error().Message());
      return base::Wrap(stored.error(), "error guardando contraseña en llavero seguro");
    }
  }
  info_logger_->Printf("Issuer config saved for RUC: %s", issuer.RUC);
  return {};
}

// Runs inside the caller's transaction and leaves logging to it. The issuer is written first
// because the points below refer to its ID.
base::Status IssuerService::SaveInTransaction(const base::Context& ctx, domain::UnitOfWork& tx,
                                              domain::Issuer& issuer) {
  auto active = tx.Issuers().GetActive(ctx, {});
  if (!active) return base::Wrap(active.error(), "error verificando emisor existente");
  if (*active) {
    // The caller's record takes over the stored identity, so the update hits the existing row and
    // the original creation time survives.
    issuer.ID = (*active)->ID;
    issuer.CreatedAt = (*active)->CreatedAt;
    if (auto updated = RequireRow(tx.Issuers().Update(ctx, issuer), kIssuerNotFound); !updated) {
      return base::Wrap(updated.error(), "error actualizando emisor");
    }
  } else if (auto created = tx.Issuers().Create(ctx, issuer); !created) {
    return base::Wrap(created.error(), "error creando emisor");
  }

  // Points are looked up by the issuer's current codes. Changing the emission point code from
  // "001" to "002" therefore adds an invoice and a credit-note point for "002", unless they exist,
  // and leaves those of "001" untouched.
  for (const auto type : {domain::kReceiptTypeInvoice, domain::kReceiptTypeCreditNote}) {
    auto existing = tx.EmissionPoints().GetByPoint(ctx, issuer.ID, issuer.EstablishmentCode,
                                                   issuer.EmissionPointCode, std::string(type));
    // A failed look-up has already doomed the transaction: say so now rather than as a
    // failed commit, and never leave an issuer without its points.
    if (!existing) return base::Fail(existing.error());
    // An existing point is left exactly as it is; writing it again with the values below would set
    // its sequence back to 0 and let numbers be drawn twice.
    if (*existing) continue;
    domain::EmissionPoint point;
    point.IssuerID = issuer.ID;
    point.EstablishmentCode = issuer.EstablishmentCode;
    point.EmissionPointCode = issuer.EmissionPointCode;
    point.ReceiptType = std::string(type);
    point.CurrentSequence = 0;
    point.InitialSequence = 0;
    point.IsActive = true;
    if (auto created = tx.EmissionPoints().Create(ctx, point); !created) return created;
  }
  return {};
}

// The look-up uses the RUC exactly as given. After a change of RUC saved with an empty password,
// the entry filed under the old RUC is not found under the new one.
base::Result<std::string> IssuerService::GetSignaturePassword(const std::string& ruc) {
  return credential_store_->Get(std::string(kCredentialService), ruc);
}

std::unique_ptr<IssuerService> NewIssuerService(
    std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
    std::shared_ptr<logging::Logger> error_logger,
    std::shared_ptr<infrastructure::security::CredentialStore> credential_store) {
  return std::make_unique<IssuerService>(std::move(uow), std::move(info_logger), std::move(error_logger),
                                         std::move(credential_store));
}

}  // namespace sorlen::application::service
