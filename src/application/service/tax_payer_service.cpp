/*
 * Checks customer and address edits, then passes them to the repository of the unit of work, while
 * reads are forwarded as they come. Refusals are made before the store is touched, except the
 * owner check of a default address, which needs a read first. Inserts work on a copy that replaces
 * the caller's record only after the commit. Edits by ID go through RequireRow, which turns an ID
 * without a row into a Spanish not-found text. The logger and unit of work pointers are the only
 * members, so calls share no changing data here.
 */
#include "application/service/tax_payer_service.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "application/service/vanished_record.h"
#include "domain/codes.h"

namespace sorlen::application::service {

namespace {

// Identifications are counted in bytes: a cédula has 10 digits, a RUC 13.
constexpr std::size_t kMinIdentificationLength = 10;

base::Status Refuse(std::string_view message) {
  return base::Fail(std::string(message), base::ErrorKind::InvalidInput);
}

// Other identification types pass unchecked, so letters are accepted there. The plain range
// comparison takes ASCII digits only, whatever the locale: "17A4567890" fails as a cédula. An
// empty text would pass, which is why Create tests the length first.
bool HoldsDigitsOnly(const domain::TaxPayer& tax_payer) {
  if (tax_payer.IdentificationType != domain::kIdTypeRuc && tax_payer.IdentificationType != domain::kIdTypeCedula) {
    return true;
  }
  return std::ranges::all_of(tax_payer.Identification, [](char c) { return c >= '0' && c <= '9'; });
}

// The store's words stay in the log; the person reads which customer to look for.
base::Error TakenIdentification(const base::Error& cause, const std::string& identification) {
  // Keeps the unique violation as the cause but gives the new error the kind InvalidInput, so
  // callers handle a duplicate like the other refusals.
  return base::Error::WrapAs(cause,
                             "ya existe un cliente con la identificación " + identification +
                                 "; búsquelo en la lista de clientes",
                             base::ErrorKind::InvalidInput);
}

}  // namespace

TaxPayerService::TaxPayerService(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
                                 std::shared_ptr<logging::Logger> error_logger)
    : uow_(std::move(uow)), info_logger_(std::move(info_logger)), error_logger_(std::move(error_logger)) {}

base::Result<domain::TaxPayer> TaxPayerService::GetByID(const base::Context& ctx, std::int64_t id,
                                                        const domain::TaxPayerOptions& options) {
  return uow_->TaxPayers().GetByID(ctx, id, options);
}

base::Result<domain::TaxPayer> TaxPayerService::GetByIdentification(const base::Context& ctx,
                                                                    const std::string& identification,
                                                                    const domain::TaxPayerOptions& options) {
  return uow_->TaxPayers().GetByIdentification(ctx, identification, options);
}

base::Status TaxPayerService::Create(const base::Context& ctx, domain::TaxPayer& tax_payer) {
  // This minimum applies to all identification types: "AB1234567" has 9 bytes and is refused even
  // where letters are allowed.
  if (tax_payer.Identification.size() < kMinIdentificationLength) {
    return Refuse("la identificación debe tener al menos 10 dígitos");
  }
  if (!HoldsDigitsOnly(tax_payer)) return Refuse(kIdentificationDigitsOnly);
  if (tax_payer.Name.empty() || tax_payer.Email.empty()) return Refuse("nombre y email son obligatorios");

  // The caller's record gets IDs only for rows that were committed.
  auto stored = tax_payer;
  // The repository writes into the copy, so a rollback or a failed commit leaves the caller's
  // record as it was given.
  auto created = uow_->RunInTransaction(
      ctx, [&](domain::UnitOfWork& tx) -> base::Status { return tx.TaxPayers().Create(ctx, stored); });
  if (!created) {
    error_logger_->Printf("Failed to create taxpayer: %s", created.error().Message());
    // Only a unique violation is reworded for the person; another store error is returned
    // unchanged. Both have been logged with the store's own message by then.
    if (created.error().Is(base::ErrorKind::UniqueViolation)) {
      return base::Fail(TakenIdentification(created.error(), tax_payer.Identification));
    }
    return created;
  }
  tax_payer = std::move(stored);
  info_logger_->Printf("TaxPayer created: %s", tax_payer.Identification);
  return {};
}

base::Status TaxPayerService::Update(const base::Context& ctx, const domain::TaxPayer& tax_payer) {
  // Only zero is caught here; another ID without a row is found by RequireRow below.
  if (tax_payer.ID == 0) return Refuse("ID inválido para actualización");
  return uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    // Returning the not-found error from inside the lambda makes the transaction fail instead of
    // committing an edit that matched nothing.
    return RequireRow(tx.TaxPayers().Update(ctx, tax_payer), kTaxPayerNotFound);
  });
}

base::Status TaxPayerService::AddAddress(const base::Context& ctx, domain::TaxPayerAddress& address) {
  if (address.AddressLine1.empty() || address.Alias.empty()) {
    return Refuse("el alias y la dirección principal son obligatorios");
  }
  if (address.TaxPayerID == 0) return Refuse("ID de contribuyente inválido");

  // Same pattern as Create: the insert fills the copy, and the caller's address changes only when
  // the whole transaction succeeded.
  auto stored = address;
  auto added = uow_->RunInTransaction(
      ctx, [&](domain::UnitOfWork& tx) -> base::Status { return tx.TaxPayers().AddAddress(ctx, stored); });
  // Must stay conditional: after a failure the copy may hold an ID whose row was rolled back.
  if (added) address = std::move(stored);
  return added;
}

base::Status TaxPayerService::UpdateAddress(const base::Context& ctx, const domain::TaxPayerAddress& address) {
  if (address.ID == 0) return Refuse("ID de dirección inválido para actualización");
  if (address.AddressLine1.empty() || address.Alias.empty()) {
    return Refuse("el alias y la dirección principal no pueden estar vacíos");
  }
  // A missing address also undoes the clearing of the customer's other defaults.
  return uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    return RequireRow(tx.TaxPayers().UpdateAddress(ctx, address), kAddressNotFound);
  });
}

base::Status TaxPayerService::DeleteAddress(const base::Context& ctx, std::int64_t address_id) {
  if (address_id == 0) return Refuse("ID de dirección inválido");
  // A single repository call, made directly on the unit of work without RunInTransaction, as no
  // second step has to be undone with it.
  return RequireRow(uow_->TaxPayers().DeleteAddress(ctx, address_id), kAddressNotFound);
}

base::Status TaxPayerService::SetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id,
                                                std::int64_t address_id) {
  if (tax_payer_id == 0 || address_id == 0) return Refuse("IDs inválidos para establecer dirección predeterminada");
  // Clearing the old default and setting the new one commit together or not at all, so a
  // missing or foreign address leaves the old default in place. Without the owner check the
  // address would be flagged while only this customer's defaults were cleared, leaving its
  // own customer with two.
  return uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    // Read through tx, not uow_, so the owner check and the change of default belong to the same
    // transaction.
    auto address = tx.TaxPayers().GetAddressByID(ctx, address_id);
    if (!address) {
      // A missing row becomes the address text; other read failures keep the store's error, so an
      // outage is not reported as a missing address.
      if (base::IsNoRows(address.error())) return base::Fail(NotFoundError(kAddressNotFound));
      return base::Fail(address.error());
    }
    if (address->TaxPayerID != tax_payer_id) return Refuse(kAddressOfAnotherCustomer);
    // RequireRow is still needed after the successful read, for an address that is gone by the
    // time the flag is set.
    return RequireRow(tx.TaxPayers().SetDefaultAddress(ctx, tax_payer_id, address_id), kAddressNotFound);
  });
}

base::Result<domain::PaginatedResult<domain::TaxPayer>> TaxPayerService::GetPaginated(const base::Context& ctx,
                                                                                      std::int64_t page,
                                                                                      std::int64_t page_size,
                                                                                      const std::string& search) {
  // No bounds are applied to the page or its size here, so a new caller has to check them itself.
  return uow_->TaxPayers().GetPaginated(ctx, page, page_size, search);
}

base::Result<std::vector<domain::TaxPayerSummary>> TaxPayerService::Search(const base::Context& ctx,
                                                                           const std::string& query) {
  return uow_->TaxPayers().SearchSummary(ctx, query);
}

std::unique_ptr<TaxPayerService> NewTaxPayerService(std::shared_ptr<domain::UnitOfWork> uow,
                                                    std::shared_ptr<logging::Logger> info_logger,
                                                    std::shared_ptr<logging::Logger> error_logger) {
  return std::make_unique<TaxPayerService>(std::move(uow), std::move(info_logger), std::move(error_logger));
}

}  // namespace sorlen::application::service
