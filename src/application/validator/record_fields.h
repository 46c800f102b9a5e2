#pragma once

#include <concepts>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "application/validator/field_value.h"
#include "domain/account.h"
#include "domain/base_entity.h"
#include "domain/category.h"
#include "domain/electronic_receipt.h"
#include "domain/emission_point.h"
#include "domain/issuer.h"
#include "domain/recurring_transaction.h"
#include "domain/reimbursement.h"
#include "domain/tax_payer.h"
#include "domain/tax_payer_address.h"
#include "domain/transaction.h"
#include "domain/transaction_item.h"
#include "domain/user.h"

namespace sorlen::application::validator {

// The named fields of each stored record, in declaration order. A record's own table
// leaves out the `BaseEntity` fields; lookups fall back to that table.
std::span<const Field<domain::BaseEntity>> FieldTable(std::type_identity<domain::BaseEntity>);
std::span<const Field<domain::Account>> FieldTable(std::type_identity<domain::Account>);
std::span<const Field<domain::Category>> FieldTable(std::type_identity<domain::Category>);
std::span<const Field<domain::Transaction>> FieldTable(std::type_identity<domain::Transaction>);
std::span<const Field<domain::TransactionItem>> FieldTable(std::type_identity<domain::TransactionItem>);
std::span<const Field<domain::Reimbursement>> FieldTable(std::type_identity<domain::Reimbursement>);
std::span<const Field<domain::RecurringTransaction>> FieldTable(std::type_identity<domain::RecurringTransaction>);
std::span<const Field<domain::User>> FieldTable(std::type_identity<domain::User>);
std::span<const Field<domain::TaxPayer>> FieldTable(std::type_identity<domain::TaxPayer>);
std::span<const Field<domain::TaxPayerAddress>> FieldTable(std::type_identity<domain::TaxPayerAddress>);
std::span<const Field<domain::Issuer>> FieldTable(std::type_identity<domain::Issuer>);
std::span<const Field<domain::EmissionPoint>> FieldTable(std::type_identity<domain::EmissionPoint>);
std::span<const Field<domain::ElectronicReceipt>> FieldTable(std::type_identity<domain::ElectronicReceipt>);

// A type the validator can check field by field.
template <typename T>
concept Record = requires {
  FieldTable(std::type_identity<T>{});
};

// The named field of `record` (a T), or nothing when T has no field of that name.
// Letter case counts.
template <Record T>
std::optional<FieldValue> FindField(const void* record, std::string_view name) {
  const T& typed = *static_cast<const T*>(record);
  for (const Field<T>& field : FieldTable(std::type_identity<T>{})) {
    if (field.name == name) return field.read(typed);
  }
  if constexpr (std::derived_from<T, domain::BaseEntity> && !std::same_as<T, domain::BaseEntity>) {
    return FindField<domain::BaseEntity>(static_cast<const domain::BaseEntity*>(&typed), name);
  }
  return std::nullopt;
}

}  // namespace sorlen::application::validator
