/*
 * Stores and loads customers with their addresses. Reads pass through the shared row mappers, and
 * the single-customer reads add addresses in a second query when the options ask for it. Writes
 * that make an address the default first reset the customer's current default, then write the
 * address. Methods with several statements stop at the first error and do not undo the earlier
 * ones themselves. Most changes return a row count, so that a missing ID shows as 0.
 */
#include "infrastructure/persistence/tax_payer_repository.h"

#include "infrastructure/persistence/mappers.h"
#include "infrastructure/persistence/paging.h"
#include "infrastructure/persistence/tax_payer_mapping.h"

namespace sorlen::infrastructure::persistence {

namespace {

// The customer search shows at most this many names.
constexpr std::int64_t kSummaryLimit = 50;

// Used for the lists, where addresses are not loaded: the records' Addresses stay empty, whatever
// the customer has stored.
std::vector<domain::TaxPayer> ToTaxPayers(const std::vector<db::GetTaxPayerByIDRow>& rows) {
  std::vector<domain::TaxPayer> tax_payers;
  tax_payers.reserve(rows.size());
  for (const auto& row : rows) tax_payers.push_back(MapDBTaxPayerToDomain(row));
  return tax_payers;
}

// Shared by AddAddress and Create so that both store an address alike. TaxPayerID must already be
// set in the record. The caller supplies the time, which lets Create stamp a customer and all its
// addresses with the same instant.
db::CreateAddressParams ToCreateAddress(const domain::TaxPayerAddress& address, base::Timestamp now) {
  return db::CreateAddressParams{
      .TaxPayerID = address.TaxPayerID,
      .Alias = address.Alias,
      .AddressLine1 = address.AddressLine1,
      .AddressLine2 = MapStringToText(address.AddressLine2),
      .Phone = MapStringToText(address.Phone),
      .EmailNotification = MapStringToText(address.EmailNotification),
      .IsDefault = address.IsDefault,
      .CreatedAt = now,
      .UpdatedAt = now,
  };
}

// How many rows a write changed; the driver's error unchanged.
base::Result<std::int64_t> RowsAffected(base::Result<db::CommandTag> tag) {
  if (!tag) return std::unexpected(tag.error());
  return tag->RowsAffected;
}

}  // namespace

// Finishes both single-customer reads. The addresses are looked up by the ID in the row, not by
// the caller's key, so it works equally for a search by identification.
domain::TaxPayer TaxPayerRepositoryImpl::WithOptions(const base::Context& ctx, const db::GetTaxPayerByIDRow& row,
                                                     const domain::TaxPayerOptions& options) {
  auto tax_payer = MapDBTaxPayerToDomain(row);
  if (!options.LoadAddresses) return tax_payer;
  // Addresses are an extra: a failed read leaves them empty rather than failing the customer.
  if (auto rows = queries_.GetAddressesByTaxPayerID(ctx, row.ID)) {
    for (const auto& address : *rows) tax_payer.Addresses.push_back(MapDBAddressToDomain(address));
  }
  return tax_payer;
}

// Only the ID is copied back into the record; the timestamps bound for the new row are not.
base::Status TaxPayerRepositoryImpl::AddAddress(const base::Context& ctx, domain::TaxPayerAddress& address) {
  const auto now = base::Now();
  // The reset is given only the customer's ID and cannot spare a single address, so it has to run
  // before the insert; afterwards it would reach the new default too. An address that is not the
  // default leaves the current one alone.
  if (address.IsDefault) {
    if (auto reset = queries_.ResetDefaultAddress(ctx, address.TaxPayerID); !reset) return reset;
  }
  auto id = queries_.CreateAddress(ctx, ToCreateAddress(address, now));
  if (!id) return std::unexpected(id.error());
  address.ID = *id;
  return {};
}

// The customer goes in first because its generated ID is needed by each address. If an address
// fails, the method returns that error at once; by then tax_payer has its ID and timestamps, and
// the addresses before the failing one have their IDs.
base::Status TaxPayerRepositoryImpl::Create(const base::Context& ctx, domain::TaxPayer& tax_payer) {
  const auto now = base::Now();
  auto created = queries_.CreateTaxPayer(ctx, {
                                                  .Identification = tax_payer.Identification,
                                                  .IdentificationType = tax_payer.IdentificationType,
                                                  .Name = tax_payer.Name,
                                                  .TradeName = MapStringToText(tax_payer.TradeName),
                                                  .Email = tax_payer.Email,
                                                  .Phone = MapStringToText(tax_payer.Phone),
                                                  .CreatedAt = now,
                                                  .UpdatedAt = now,
                                              });
  if (!created) return base::Wrap(created.error(), "failed to create tax payer");
  tax_payer.ID = created->ID;
  tax_payer.CreatedAt = created->CreatedAt;
  tax_payer.UpdatedAt = created->UpdatedAt;
  // Flags are stored as they come: the caller decides which address is the default.
  for (auto& address : tax_payer.Addresses) {
    // Replaces whatever owner the caller had put in the record.
    address.TaxPayerID = tax_payer.ID;
    auto id = queries_.CreateAddress(ctx, ToCreateAddress(address, now));
    if (!id) return std::unexpected(id.error());
    address.ID = *id;
  }
  return {};
}

base::Result<std::int64_t> TaxPayerRepositoryImpl::DeleteAddress(const base::Context& ctx, std::int64_t address_id) {
  return RowsAffected(queries_.DeleteAddress(ctx, address_id));
}

// There is no empty result: an address that cannot be read comes back as the query's own error,
// unwrapped, so the caller can still examine its cause.
base::Result<domain::TaxPayerAddress> TaxPayerRepositoryImpl::GetAddressByID(const base::Context& ctx,
                                                                             std::int64_t address_id) {
  auto row = queries_.GetAddressByID(ctx, address_id);
  if (!row) return std::unexpected(row.error());
  return MapDBAddressToDomain(*row);
}

base::Result<std::vector<domain::TaxPayer>> TaxPayerRepositoryImpl::GetAll(const base::Context& ctx) {
  auto rows = queries_.ListTaxPayers(ctx);
  if (!rows) return std::unexpected(rows.error());
  return ToTaxPayers(*rows);
}

// Errors pass through unchanged, so a caller can still recognise a no-rows error. The options
// affect only the address lookup, which runs after the customer has been found.
base::Result<domain::TaxPayer> TaxPayerRepositoryImpl::GetByID(const base::Context& ctx, std::int64_t id,
                                                               const domain::TaxPayerOptions& options) {
  auto row = queries_.GetTaxPayerByID(ctx, id);
  if (!row) return std::unexpected(row.error());
  return WithOptions(ctx, *row, options);
}

base::Result<domain::TaxPayer> TaxPayerRepositoryImpl::GetByIdentification(const base::Context& ctx,
                                                                           const std::string& identification,
                                                                           const domain::TaxPayerOptions& options) {
  auto row = queries_.GetTaxPayerByIdentification(ctx, identification);
  if (!row) return std::unexpected(row.error());
  return WithOptions(ctx, *row, options);
}

// The same search text goes to the count and to the page, so the total describes the filtered
// list. Page 3 with a size of 20 skips 40 rows and returns at most 20. A page past the end has no
// data but still reports the total.
base::Result<domain::PaginatedResult<domain::TaxPayer>> TaxPayerRepositoryImpl::GetPaginated(
    const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::string& search) {
  // Checked before any statement runs, so an invalid page costs no query.
  auto offset = PageOffset(page, page_size);
  if (!offset) return std::unexpected(offset.error());
  // Counting and reading the page are two statements, not one snapshot.
  auto total = queries_.CountTaxPayers(ctx, search);
  if (!total) return std::unexpected(total.error());
  auto rows = queries_.SearchTaxPayers(ctx, {.Name = search, .Limit = page_size, .Offset = *offset});
  if (!rows) return std::unexpected(rows.error());
  return domain::PaginatedResult<domain::TaxPayer>{
      .Data = ToTaxPayers(*rows),
      .TotalCount = *total,
      .Page = page,
      .PageSize = page_size,
      .TotalPages = domain::TotalPagesFor(*total, page_size),
  };
}

// Reuses the paged search with a fixed first page and copies just the three fields a summary
// needs. Matches beyond kSummaryLimit are left out without any sign to the caller.
base::Result<std::vector<domain::TaxPayerSummary>> TaxPayerRepositoryImpl::SearchSummary(const base::Context& ctx,
                                                                                         const std::string& query) {
  auto rows = queries_.SearchTaxPayers(ctx, {.Name = query, .Limit = kSummaryLimit, .Offset = 0});
  if (!rows) return std::unexpected(rows.error());
  std::vector<domain::TaxPayerSummary> summaries;
  summaries.reserve(rows->size());
  for (const auto& row : *rows) {
    summaries.push_back({.ID = row.ID, .Identification = row.Identification, .Name = row.Name});
  }
  return summaries;
}

// The reset works by customer and the second statement by address, so the caller must pass an
// address belonging to that customer. The order matters, since a reset run last would clear the
// choice just made. The count is that of the second statement only.
base::Result<std::int64_t> TaxPayerRepositoryImpl::SetDefaultAddress(const base::Context& ctx,
                                                                     std::int64_t tax_payer_id,
                                                                     std::int64_t address_id) {
  if (auto reset = queries_.ResetDefaultAddress(ctx, tax_payer_id); !reset) return std::unexpected(reset.error());
  return RowsAffected(queries_.SetDefaultAddress(ctx, address_id));
}

// Identification is not among the parameters, so a change to it in the record is not saved,
// although its type is. Addresses are not written either; they have their own methods.
base::Result<std::int64_t> TaxPayerRepositoryImpl::Update(const base::Context& ctx, const domain::TaxPayer& tax_payer) {
  return RowsAffected(queries_.UpdateTaxPayer(ctx, {
                                                       .Name = tax_payer.Name,
                                                       .TradeName = MapStringToText(tax_payer.TradeName),
                                                       .Email = tax_payer.Email,
                                                       .Phone = MapStringToText(tax_payer.Phone),
                                                       .IdentificationType = tax_payer.IdentificationType,
                                                       .UpdatedAt = base::Now(),
                                                       .ID = tax_payer.ID,
                                                   }));
}

// The row is found by address.ID, but TaxPayerID must be right as well when IsDefault is set,
// because the reset uses it. The owner is not among the updated fields, so an address cannot be
// moved to another customer this way.
base::Result<std::int64_t> TaxPayerRepositoryImpl::UpdateAddress(const base::Context& ctx,
                                                                 const domain::TaxPayerAddress& address) {
  // As in AddAddress, the reset comes before the write so that the flag written below survives.
  // Saving with IsDefault false skips the reset and leaves the other addresses as they are.
  if (address.IsDefault) {
    if (auto reset = queries_.ResetDefaultAddress(ctx, address.TaxPayerID); !reset) {
      return std::unexpected(reset.error());
    }
  }
  return RowsAffected(queries_.UpdateAddress(ctx, {
                                                      .Alias = address.Alias,
                                                      .AddressLine1 = address.AddressLine1,
                                                      .AddressLine2 = MapStringToText(address.AddressLine2),
                                                      .Phone = MapStringToText(address.Phone),
                                                      .EmailNotification = MapStringToText(address.EmailNotification),
                                                      .IsDefault = address.IsDefault,
                                                      .UpdatedAt = base::Now(),
                                                      .ID = address.ID,
                                                  }));
}

}  // namespace sorlen::infrastructure::persistence
