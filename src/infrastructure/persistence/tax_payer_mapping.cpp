/*
 * Copies customer and address rows into domain records, field by field and without touching the
 * database. NULL texts become empty strings, the counterpart of the writes, which store empty
 * strings as NULL.
 */
#include "infrastructure/persistence/tax_payer_mapping.h"

#include "infrastructure/persistence/mappers.h"

namespace sorlen::infrastructure::persistence {

// The address list stays empty here because this row holds customer columns only; the repository
// appends addresses when its options ask for them.
domain::TaxPayer MapDBTaxPayerToDomain(const db::GetTaxPayerByIDRow& row) {
  domain::TaxPayer tax_payer;
  tax_payer.ID = row.ID;
  tax_payer.CreatedAt = row.CreatedAt;
  tax_payer.UpdatedAt = row.UpdatedAt;
  tax_payer.Identification = row.Identification;
  tax_payer.IdentificationType = row.IdentificationType;
  tax_payer.Name = row.Name;
  tax_payer.TradeName = MapTextToString(row.TradeName);
  tax_payer.Email = row.Email;
  tax_payer.Phone = MapTextToString(row.Phone);
  return tax_payer;
}

// Serves both the single-address read and the list of a customer's addresses.
domain::TaxPayerAddress MapDBAddressToDomain(const db::GetAddressesByTaxPayerIDRow& row) {
  domain::TaxPayerAddress address;
  address.ID = row.ID;
  address.CreatedAt = row.CreatedAt;
  address.UpdatedAt = row.UpdatedAt;
  address.TaxPayerID = row.TaxPayerID;
  address.Alias = row.Alias;
  address.AddressLine1 = row.AddressLine1;
  address.AddressLine2 = MapTextToString(row.AddressLine2);
  address.Phone = MapTextToString(row.Phone);
  address.EmailNotification = MapTextToString(row.EmailNotification);
  address.IsDefault = row.IsDefault.value_or(false);
  return address;
}

}  // namespace sorlen::infrastructure::persistence
