#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "domain/tax_payer.h"
#include "domain/tax_payer_address.h"
#include "ui/components/validated_form.h"

// What the customer dialogs and the address manager decide, apart from their widgets.
namespace sorlen::ui::components::taxpayer {

// Every call of the customer dialogs and the address manager gets this long.
inline constexpr std::chrono::seconds kTaxPayerTimeout{5};

inline constexpr const char* kMainAddressAlias = "Matriz";

// The texts of the customer form, each as typed.
struct TaxPayerInput {
  QString identification;
  QString name;
  QString trade_name;
  QString email;
  QString address;
  QString phone;
};

// By length in bytes: 13 is a RUC ("04"), 10 an identity card ("05"), anything else a
// passport ("06").
std::string IdentificationTypeFor(const std::string& identification);

// A new customer made from the form: its identification type by length and one default
// address "Matriz" with the form's address and phone.
domain::TaxPayer TaxPayerFrom(const TaxPayerInput& input);

// The add dialog's own check before it stores anything: lengths only, blanks count.
std::optional<QString> AddFailure(const domain::TaxPayer& tax_payer);
// The edit dialog's check of the general data.
std::optional<QString> EditFailure(const domain::TaxPayer& tax_payer);

// The change of the general data of `stored`: its ID and identification type, the rest
// from the form.
domain::TaxPayer GeneralChange(const domain::TaxPayer& stored, const TaxPayerInput& input);

// The texts of the address dialog, each as typed.
struct AddressInput {
  QString alias;
  QString line1;
  QString line2;
  QString phone;
  QString email;
};

// The address to store for the customer: a new one is never the default; an existing one
// keeps its ID and its default flag.
domain::TaxPayerAddress AddressFrom(std::int64_t tax_payer_id, const AddressInput& input,
                                    const std::optional<domain::TaxPayerAddress>& existing);

// The address dialog's checks: length only, so blanks pass.
FieldCheck AliasCheck();
FieldCheck AddressLineCheck();

// A row of the address manager: "<alias> (Predeterminada)" for the default.
QString ManagerRowTitle(const domain::TaxPayerAddress& address);
// A row of the details dialog: "<alias> (Principal)" for the default.
QString DetailsRowTitle(const domain::TaxPayerAddress& address);
// "-" for a customer without a trade name.
QString TradeNameText(const domain::TaxPayer& tax_payer);

QString RefreshFailureText(const base::Error& error);

}  // namespace sorlen::ui::components::taxpayer
