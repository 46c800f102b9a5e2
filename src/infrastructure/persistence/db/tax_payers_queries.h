/*
 * Declares the statements on tax payers and their addresses, with the structs that carry values in
 * and rows out. Inserts return the new id, lookups and lists return row structs, and most changes
 * return the server's command tag, from which a caller learns whether a row was hit. Single
 * lookups and lists share one row type per table through aliases, so code written for one accepts
 * the other. Keeping one default address per tax payer takes two calls in order,
 * ResetDefaultAddress and then SetDefaultAddress.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

struct CreateTaxPayerParams {
  std::string Identification;
  std::string IdentificationType;
  std::string Name;
  std::optional<std::string> TradeName;
  std::string Email;
  std::optional<std::string> Phone;
  // Starts at the epoch, and the statement inserts what it is given, so the caller has to set both
  // times or the row is dated 1970.
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// Holds just what the insert returns; the other values are those the caller passed in.
struct CreateTaxPayerRow {
  std::int32_t ID = 0;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// Optional members are the columns that may be NULL; a NULL in one of the others makes the read
// fail. A new member needs its column in the four select lists that fill this struct.
struct GetTaxPayerByIDRow {
  std::int32_t ID = 0;
  std::string Identification;
  std::string IdentificationType;
  std::string Name;
  std::optional<std::string> TradeName;
  std::string Email;
  std::optional<std::string> Phone;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};
using GetTaxPayerByIdentificationRow = GetTaxPayerByIDRow;
using ListTaxPayersRow = GetTaxPayerByIDRow;
using SearchTaxPayersRow = GetTaxPayerByIDRow;

struct SearchTaxPayersParams {
  std::string Name;  // the search text; the statement wraps it in "%"
  // The default of 0 asks for no rows, so a caller that forgets to set it gets an empty page and
  // no error.
  std::int64_t Limit = 0;
  std::int64_t Offset = 0;
};

// A full replacement, not a patch: load the row first and copy over the members that should stay,
// since an empty TradeName or Phone clears the stored one.
struct UpdateTaxPayerParams {
  std::string Name;
  std::optional<std::string> TradeName;
  std::string Email;
  std::optional<std::string> Phone;
  std::string IdentificationType;
  base::Timestamp UpdatedAt{};
  // Selects the row to change; with the default 0 left in place, the update looks for a row with
  // id 0.
  std::int64_t ID = 0;
};

struct CreateAddressParams {
  std::int64_t TaxPayerID = 0;
  std::string Alias;
  std::string AddressLine1;
  std::optional<std::string> AddressLine2;
  std::optional<std::string> Phone;
  std::optional<std::string> EmailNotification;
  // Three states: true, false and not given. The last is stored as it is and sorts behind both
  // others in the address list.
  std::optional<bool> IsDefault;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

struct GetAddressesByTaxPayerIDRow {
  std::int32_t ID = 0;
  std::int32_t TaxPayerID = 0;
  std::string Alias;
  std::string AddressLine1;
  std::optional<std::string> AddressLine2;
  std::optional<std::string> Phone;
  std::optional<std::string> EmailNotification;
  // Treat an empty value as "not the default"; testing the optional itself instead of its content
  // would count a stored false as true.
  std::optional<bool> IsDefault;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

using GetAddressByIDRow = GetAddressesByTaxPayerIDRow;

// Carries no tax payer id, so check that the address belongs to the expected tax payer before
// calling UpdateAddress.
struct UpdateAddressParams {
  std::string Alias;
  std::string AddressLine1;
  std::optional<std::string> AddressLine2;
  std::optional<std::string> Phone;
  std::optional<std::string> EmailNotification;
  std::optional<bool> IsDefault;
  base::Timestamp UpdatedAt{};
  std::int64_t ID = 0;
};

// Statements of `tax_payers` and `tax_payer_addresses`.
class TaxPayersQueries : public QueryFamily {
 public:
  // Rows whose name, identification or trade name contains `search` in any letter case.
  base::Result<std::int64_t> CountTaxPayers(const base::Context& ctx, const std::string& search) const;
  // Returns the id of the new address.
  base::Result<std::int32_t> CreateAddress(const base::Context& ctx, const CreateAddressParams& arg) const;
  base::Result<CreateTaxPayerRow> CreateTaxPayer(const base::Context& ctx, const CreateTaxPayerParams& arg) const;
  base::Result<CommandTag> DeleteAddress(const base::Context& ctx, std::int64_t id) const;
  base::Result<GetAddressByIDRow> GetAddressByID(const base::Context& ctx, std::int64_t id) const;
  // The default address first, then by alias.
  base::Result<std::vector<GetAddressesByTaxPayerIDRow>> GetAddressesByTaxPayerID(const base::Context& ctx,
                                                                                  std::int64_t tax_payer_id) const;
  base::Result<GetTaxPayerByIDRow> GetTaxPayerByID(const base::Context& ctx, std::int64_t id) const;
  base::Result<GetTaxPayerByIdentificationRow> GetTaxPayerByIdentification(const base::Context& ctx,
                                                                           const std::string& identification) const;
  // Reads the whole table ordered by name; for long lists use SearchTaxPayers with a limit.
  base::Result<std::vector<ListTaxPayersRow>> ListTaxPayers(const base::Context& ctx) const;
  // Returns a plain status without a command tag, so it does not tell whether the tax payer had
  // addresses.
  base::Status ResetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id) const;
  // The rows of CountTaxPayers by name, one page of them.
  base::Result<std::vector<SearchTaxPayersRow>> SearchTaxPayers(const base::Context& ctx,
                                                                const SearchTaxPayersParams& arg) const;
  // Takes the id of the address, while ResetDefaultAddress takes that of the tax payer; both are
  // 64-bit integers, so a mix-up compiles.
  base::Result<CommandTag> SetDefaultAddress(const base::Context& ctx, std::int64_t id) const;
  base::Result<CommandTag> UpdateAddress(const base::Context& ctx, const UpdateAddressParams& arg) const;
  base::Result<CommandTag> UpdateTaxPayer(const base::Context& ctx, const UpdateTaxPayerParams& arg) const;
};

}  // namespace sorlen::infrastructure::persistence::db
