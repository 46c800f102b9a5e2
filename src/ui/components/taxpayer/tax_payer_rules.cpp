/*
 * Turns the typed texts of the customer and address dialogs into domain values, checks them and
 * words the titles and messages shown for them. The functions keep no state and touch no widget or
 * service, so the dialogs can call them in whatever order they need. A check answers with a
 * message on failure and nullopt when the value may go on.
 */
#include "ui/components/taxpayer/tax_payer_rules.h"

#include "domain/codes.h"
#include "ui/components/error_text.h"

namespace sorlen::ui::components::taxpayer {

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

// Only the length decides, not the content: "0102030405" has 10 bytes and gets the cédula code,
// while "AB123456" has 8 and falls through to the passport code.
std::string IdentificationTypeFor(const std::string& identification) {
  if (identification.size() == 13) return std::string(domain::kIdTypeRuc);
  if (identification.size() == 10) return std::string(domain::kIdTypeCedula);
  return std::string(domain::kIdTypePassport);
}

domain::TaxPayer TaxPayerFrom(const TaxPayerInput& input) {
  domain::TaxPayer tax_payer;
  tax_payer.Name = Utf8(input.name);
  tax_payer.TradeName = Utf8(input.trade_name);
  tax_payer.Identification = Utf8(input.identification);
  tax_payer.Email = Utf8(input.email);
  tax_payer.Phone = Utf8(input.phone);
  // Has to follow the assignment of Identification: on the still empty string the length would be
  // 0 and every customer would become a passport holder.
  tax_payer.IdentificationType = IdentificationTypeFor(tax_payer.Identification);
  domain::TaxPayerAddress main;
  main.Alias = kMainAddressAlias;
  main.AddressLine1 = Utf8(input.address);
  main.Phone = tax_payer.Phone;
  main.IsDefault = true;
  tax_payer.Addresses = {main};
  return tax_payer;
}

std::optional<QString> AddFailure(const domain::TaxPayer& tax_payer) {
  if (tax_payer.Identification.empty() || tax_payer.Name.empty() || tax_payer.Email.empty()) {
    return QStringLiteral("identificación, nombre y email son obligatorios");
  }
  return std::nullopt;
}

// The identification is not tested, because the edit form shows it locked.
std::optional<QString> EditFailure(const domain::TaxPayer& tax_payer) {
  if (tax_payer.Name.empty() || tax_payer.Email.empty()) return QStringLiteral("nombre y email son obligatorios");
  return std::nullopt;
}

// TaxPayerFrom derives the type from the length, so the stored type must be put back afterwards. A
// passport "1234567890" stored as "06" would otherwise turn into "05" on its first edit.
domain::TaxPayer GeneralChange(const domain::TaxPayer& stored, const TaxPayerInput& input) {
  domain::TaxPayer change = TaxPayerFrom(input);
  change.ID = stored.ID;
  change.IdentificationType = stored.IdentificationType;
  return change;
}

// Every typed field is written even when empty, so clearing an entry clears the stored value.
// Without existing the ID keeps its initial value, and the caller must supply the owning customer
// in both cases.
domain::TaxPayerAddress AddressFrom(std::int64_t tax_payer_id, const AddressInput& input,
                                    const std::optional<domain::TaxPayerAddress>& existing) {
  domain::TaxPayerAddress address;
  address.TaxPayerID = tax_payer_id;
  address.Alias = Utf8(input.alias);
  address.AddressLine1 = Utf8(input.line1);
  address.AddressLine2 = Utf8(input.line2);
  address.Phone = Utf8(input.phone);
  address.EmailNotification = Utf8(input.email);
  if (existing) {
    address.ID = existing->ID;
    address.IsDefault = existing->IsDefault;
  }
  return address;
}

FieldCheck AliasCheck() {
  return [](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return QStringLiteral("alias es requerido");
    return std::nullopt;
  };
}

FieldCheck AddressLineCheck() {
  return [](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return QStringLiteral("dirección es requerida");
    return std::nullopt;
  };
}

QString ManagerRowTitle(const domain::TaxPayerAddress& address) {
  return QString::fromStdString(address.Alias) + (address.IsDefault ? QStringLiteral(" (Predeterminada)") : QString());
}

QString DetailsRowTitle(const domain::TaxPayerAddress& address) {
  return QString::fromStdString(address.Alias) + (address.IsDefault ? QStringLiteral(" (Principal)") : QString());
}

QString TradeNameText(const domain::TaxPayer& tax_payer) {
  return tax_payer.TradeName.empty() ? QStringLiteral("-") : QString::fromStdString(tax_payer.TradeName);
}

QString RefreshFailureText(const base::Error& error) {
  return QStringLiteral("error al refrescar direcciones: ") + CauseText(error);
}

}  // namespace sorlen::ui::components::taxpayer
