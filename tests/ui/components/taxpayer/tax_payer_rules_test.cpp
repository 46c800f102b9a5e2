/*
 * Checks the functions that turn dialog input into tax-payer records, validate it and word its
 * labels, without opening a dialog or a database. The tests build plain input structs or domain
 * records, call one function and compare the returned fields or text. Accented literals are
 * compared as UTF-8, on the std::string side as bytes and on the Qt side as QString. No state is
 * shared between the tests, so they can run in any order.
 */
#include "ui/components/taxpayer/tax_payer_rules.h"

#include <gtest/gtest.h>

namespace sorlen::ui::components::taxpayer {
namespace {

// Thirteen bytes give "04", ten give "05" and every other length tried gives "06", including the
// neighbours 11, 12 and 14 and the empty string. In the last case "ñ" takes two bytes, so nine
// characters make ten bytes and the result is "05".
TEST(TaxPayerRulesTest, TheIdentificationTypeGoesByLength) {
  const struct {
    const char* identification;
    const char* type;
  } cases[] = {
      {"1712345678001", "04"}, {"1712345678", "05"}, {"17123456789", "06"}, {"171234567890", "06"},
      {"12345678", "06"},      {"", "06"},           {"17123456780011", "06"},
      {"ñ12345678", "05"},  // bytes, not characters
  };
  for (const auto& c : cases) EXPECT_EQ(IdentificationTypeFor(c.identification), c.type) << c.identification;
}

// The address is left empty on purpose: the customer still gets exactly one address, marked
// default, with an empty first line.
TEST(TaxPayerRulesTest, ANewCustomerComesWithItsMainAddress) {
  const domain::TaxPayer customer = TaxPayerFrom({.identification = QStringLiteral("1712345678001"),
                                                  .name = QStringLiteral("Ana Pérez"),
                                                  .trade_name = QStringLiteral("Tienda Ana"),
                                                  .email = QStringLiteral("ana@example.com"),
                                                  .address = QString(),
                                                  .phone = QStringLiteral("022345678")});
  EXPECT_EQ(customer.Identification, "1712345678001");
  EXPECT_EQ(customer.IdentificationType, "04");
  EXPECT_EQ(customer.Name, "Ana Pérez");
  EXPECT_EQ(customer.TradeName, "Tienda Ana");
  EXPECT_EQ(customer.Email, "ana@example.com");
  EXPECT_EQ(customer.Phone, "022345678");
  ASSERT_EQ(customer.Addresses.size(), 1u);
  EXPECT_EQ(customer.Addresses[0].Alias, "Matriz");
  EXPECT_EQ(customer.Addresses[0].AddressLine1, "");
  // The one phone typed goes to both the customer and the main address.
  EXPECT_EQ(customer.Addresses[0].Phone, "022345678");
  EXPECT_TRUE(customer.Addresses[0].IsDefault);
  // Joined so that one comparison proves both fields empty.
  EXPECT_EQ(customer.Addresses[0].AddressLine2 + customer.Addresses[0].EmailNotification, "");
}

// Only empty text counts as missing, so the row of blanks passes both checks. An empty
// identification stops an add but not an edit, whose message names just name and email.
TEST(TaxPayerRulesTest, TheDialogsOwnChecksCountLengthsOnly) {
  struct Case {
    const char* identification;
    const char* name;
    const char* email;
    const char* add_failure;   // empty: passes
    const char* edit_failure;  // empty: passes
  };
  const Case cases[] = {
      {"1712345678", "Ana", "a@b.ec", "", ""},
      {"", "Ana", "a@b.ec", "identificación, nombre y email son obligatorios", ""},
      {"1712345678", "", "a@b.ec", "identificación, nombre y email son obligatorios", "nombre y email son obligatorios"},
      {"1712345678", "Ana", "", "identificación, nombre y email son obligatorios", "nombre y email son obligatorios"},
      {"   ", "   ", " ", "", ""},
  };
  for (const Case& c : cases) {
    domain::TaxPayer customer;
    customer.Identification = c.identification;
    customer.Name = c.name;
    customer.Email = c.email;
    // No failure becomes an empty string here, which is what the table uses for a passing case.
    EXPECT_EQ(AddFailure(customer).value_or(QString()), QString::fromUtf8(c.add_failure)) << c.identification;
    EXPECT_EQ(EditFailure(customer).value_or(QString()), QString::fromUtf8(c.edit_failure)) << c.identification;
  }
}

// "AB123456" has eight bytes, so working the type out from the length would give "06"; the stored
// "08" must survive the edit.
TEST(TaxPayerRulesTest, TheGeneralChangeKeepsTheStoredIdentificationType) {
  domain::TaxPayer stored;
  stored.ID = 9;
  stored.Identification = "AB123456";
  // A string, not the bare literal: g++ 12 at -O3 takes copying "08" into the fresh record
  // for a read of uninitialised memory.
  stored.IdentificationType = std::string("08");
  const domain::TaxPayer change =
      GeneralChange(stored, {.identification = QStringLiteral("AB123456"), .name = QStringLiteral("Nuevo"),
                             .trade_name = {}, .email = QStringLiteral("n@x.ec"), .address = {}, .phone = {}});
  EXPECT_EQ(change.ID, 9);
  EXPECT_EQ(change.IdentificationType, "08");
  EXPECT_EQ(change.Name, "Nuevo");
}

TEST(TaxPayerRulesTest, AddressesKeepTheirFlagWhenEditedAndAreNeverNewDefaults) {
  const AddressInput typed{.alias = QStringLiteral("Bodega"), .line1 = QStringLiteral("Av. 1"),
                           .line2 = QStringLiteral("Piso 2"), .phone = QStringLiteral("099"),
                           .email = QStringLiteral("b@x.ec")};
  // Without a stored address the result is a new record: ID 0, the customer's ID as owner and no
  // default flag.
  const domain::TaxPayerAddress added = AddressFrom(4, typed, std::nullopt);
  EXPECT_EQ(added.ID, 0);
  EXPECT_EQ(added.TaxPayerID, 4);
  EXPECT_FALSE(added.IsDefault);
  EXPECT_EQ(added.Alias + "|" + added.AddressLine1 + "|" + added.AddressLine2 + "|" + added.Phone + "|" +
                added.EmailNotification,
            "Bodega|Av. 1|Piso 2|099|b@x.ec");

  domain::TaxPayerAddress stored;
  stored.ID = 12;
  stored.IsDefault = true;
  // With a stored address its ID and default flag carry over, while the typed fields replace the
  // rest.
  const domain::TaxPayerAddress edited = AddressFrom(4, typed, stored);
  EXPECT_EQ(edited.ID, 12);
  EXPECT_TRUE(edited.IsDefault);

  EXPECT_EQ(AliasCheck()(QString()), QStringLiteral("alias es requerido"));
  // As in the dialog checks, a single space counts as filled in.
  EXPECT_EQ(AliasCheck()(QStringLiteral(" ")), std::nullopt);
  EXPECT_EQ(AddressLineCheck()(QString()), QStringLiteral("dirección es requerida"));
  EXPECT_EQ(AddressLineCheck()(QStringLiteral("x")), std::nullopt);
}

// The manager and the details view mark the same default address with different words, so the two
// titles are not interchangeable; without the flag both show the bare alias.
TEST(TaxPayerRulesTest, RowsMarkTheDefault) {
  domain::TaxPayerAddress address;
  address.Alias = "Casa";
  EXPECT_EQ(ManagerRowTitle(address), QStringLiteral("Casa"));
  EXPECT_EQ(DetailsRowTitle(address), QStringLiteral("Casa"));
  address.IsDefault = true;
  EXPECT_EQ(ManagerRowTitle(address), QStringLiteral("Casa (Predeterminada)"));
  EXPECT_EQ(DetailsRowTitle(address), QStringLiteral("Casa (Principal)"));

  domain::TaxPayer customer;
  // An empty trade name is shown as a dash, not as a blank label.
  EXPECT_EQ(TradeNameText(customer), QStringLiteral("-"));
  customer.TradeName = "Tienda";
  EXPECT_EQ(TradeNameText(customer), QStringLiteral("Tienda"));
  EXPECT_EQ(RefreshFailureText(base::Error("sin conexión")), QStringLiteral("error al refrescar direcciones: sin conexión"));
}

}  // namespace
}  // namespace sorlen::ui::components::taxpayer
