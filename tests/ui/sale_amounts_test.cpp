// Amounts, lines and reimbursed documents of a sale, apart from any widget.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/components/transaction/item_dialog.h"
#include "ui/components/transaction/receipt_rules.h"
#include "ui/components/transaction/reimbursement_dialog.h"
#include "ui/components/transaction/sale_amounts.h"
#include "ui/components/transaction/sale_record.h"

namespace sorlen::ui::components::transaction {
namespace {

// Checks the arithmetic and the refusals behind a sale as plain function calls on text, with no
// form or database. Field texts go into BuildLine or BuildReimbursement, which hand back either a
// filled struct or an error whose exact message is compared. Built lines then go to ComputeTotals,
// which adds them up as decimals, and ApplyTotals copies the result into the doubles of a
// transaction. This helper builds the lines for the totals tests: a refused line fails the test
// but yields an empty item, so sums checked after it will be off as well.
domain::TransactionItem Line(const std::string& description, const char* quantity, const char* price,
                             const char* discount, const char* vat) {
  auto line = BuildLine({.product_code = "",
                         .aux_code = "",
                         .description = description,
                         .quantity = quantity,
                         .unit_price = price,
                         .discount = discount,
                         .vat_option = QString::fromUtf8(vat)});
  EXPECT_TRUE(line) << (line ? "" : line.error().Message());
  return line.value_or(domain::TransactionItem{});
}

// Gives two decimals as text, so expected values read like the footer. Digits beyond the cent do
// not show here, so an exactness check has to compare the decimals themselves.
std::string Fixed(const base::Decimal& value) { return value.ToFixed(2); }

TEST(SaleAmountsTest, AmountsAreParsedStrictly) {
  struct Case {
    const char* text;
    std::optional<std::string> value;
  };
  // An empty value marks a text that must be refused. Accepted texts are compared in their
  // shortest form, so "12.50" gives "12.5" and "1e2" gives "100". A decimal comma, a blank at
  // either end, hexadecimal and the names of non-finite numbers are all refused.
  const Case kCases[] = {
      {"12.50", "12.5"}, {"0", "0"},        {"-3", "-3"},       {"+7.25", "7.25"}, {"1e2", "100"},
      {"12,50", {}},     {" 12.50", {}},    {"12.50 ", {}},     {"", {}},          {"abc", {}},
      {"nan", {}},       {"NaN", {}},       {"inf", {}},        {"-infinity", {}}, {"0x1p3", {}},
      {"1e400", {}},     {"1.2.3", {}},     {"$5", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseAmount(c.text);
    // Stops the test on a mismatch, because the next step reads the expected value and that may be
    // empty.
    ASSERT_EQ(parsed.has_value(), c.value.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->ToString(), *c.value);
    }
    // The lenient variant agrees with the strict one on good text and turns each refused text into
    // 0.
    EXPECT_EQ(AmountOrZero(c.text).ToString(), c.value.value_or("0"));
  }
}

TEST(SaleAmountsTest, TheFooterOfThePartsExample) {
  // The first line is 2 x 10.00 = 20.00 at 15 %, the second 5.00 - 1.00 = 4.00 at 0 %. Net is
  // 24.00, tax is 15 % of 20.00 = 3.00, and the total is 27.00. The subtotals already have the
  // discount taken off, so its 1.00 is shown but not subtracted again.
  const std::vector<domain::TransactionItem> lines = {Line("Almuerzo ejecutivo", "2", "10.00", "0.00", "IVA 15%"),
                                                      Line("Jugo natural", "1", "5.00", "1.00", "IVA 0%")};
  const SaleTotals totals = ComputeTotals(lines, {}, base::Decimal());
  EXPECT_EQ(Fixed(totals.subtotal15), "20.00");
  EXPECT_EQ(Fixed(totals.subtotal0), "4.00");
  EXPECT_EQ(Fixed(totals.discount), "1.00");
  EXPECT_EQ(Fixed(totals.net), "24.00");
  EXPECT_EQ(Fixed(totals.tax), "3.00");
  EXPECT_EQ(Fixed(totals.total), "27.00");
  EXPECT_EQ(Money(totals.total), QStringLiteral("$27.00"));

  domain::Transaction sale;
  ApplyTotals(totals, sale);
  // Comparing doubles with == works here because these whole amounts have an exact binary form.
  EXPECT_EQ(sale.Amount, 27.0);
  EXPECT_EQ(sale.Subtotal15, 20.0);
  EXPECT_EQ(sale.Subtotal0, 4.0);
  EXPECT_EQ(sale.TaxAmount, 3.0);
}

TEST(SaleAmountsTest, OnlyCodeFourCarriesVat) {
  // Each of these options puts its 100 into the 0 % subtotal and adds no tax, even those that name
  // a percentage above zero.
  for (const char* option : {"IVA 13%", "IVA 8%", "IVA 5%", "IVA 0%", "No Objeto (6)", "Exento (7)"}) {
    SCOPED_TRACE(option);
    const SaleTotals totals = ComputeTotals({Line("Servicio", "1", "100", "0", option)}, {}, base::Decimal());
    EXPECT_EQ(Fixed(totals.subtotal0), "100.00");
    EXPECT_EQ(Fixed(totals.subtotal15), "0.00");
    EXPECT_EQ(Fixed(totals.tax), "0.00");
    EXPECT_EQ(Fixed(totals.total), "100.00");
  }
  // The result is a code and not a percentage: 13 % has code 10. An unknown option falls back to
  // 0.
  EXPECT_EQ(VatCodeOf(QStringLiteral("IVA 13%")), 10);
  EXPECT_EQ(VatCodeOf(QStringLiteral("IVA 8%")), 8);
  EXPECT_EQ(VatCodeOf(QStringLiteral("IVA 5%")), 5);
  EXPECT_EQ(VatCodeOf(QStringLiteral("Otro")), 0);
  // A sale moved to an expense category counts every line at 0 %.
  const SaleTotals expense = ComputeTotals({Line("Servicio", "1", "100", "0", "IVA 15%")}, {}, base::Decimal(), true);
  EXPECT_EQ(Fixed(expense.subtotal0), "100.00");
  EXPECT_EQ(Fixed(expense.tax), "0.00");
}

// Cents that doubles would lose: 0.1 + 0.2 and many small lines still add up exactly.
TEST(SaleAmountsTest, SumsAreExactToTheCent) {
  std::vector<domain::TransactionItem> lines;
  for (int i = 0; i < 30; ++i) lines.push_back(Line("Caramelo", "1", "0.10", "0", "IVA 15%"));
  lines.push_back(Line("Chicle", "3", "0.333", "0", "IVA 0%"));
  // Thirty lines of 0.10 make 3.00 and the rounded line adds 1.00. Tax is 0.45 and the third
  // argument is a tip of 0.20, so the total is 4.65.
  const SaleTotals totals = ComputeTotals(lines, {}, AmountOrZero("0.20"));
  EXPECT_EQ(Fixed(totals.subtotal15), "3.00");
  EXPECT_EQ(Fixed(totals.subtotal0), "1.00");  // 0.999 rounded with its line
  EXPECT_EQ(Fixed(totals.tax), "0.45");
  EXPECT_EQ(Fixed(totals.total), "4.65");
  // Compares the decimals directly, so a remainder smaller than a cent would fail here.
  EXPECT_EQ(totals.total, totals.net + totals.tax + totals.tip);
}

TEST(SaleAmountsTest, LineChecksInTheirOrder) {
  struct Case {
    const char* description;
    const char* quantity;
    const char* price;
    const char* discount;
    const char* error;
  };
  // Most rows hold further bad values behind the one reported, which pins the order of the checks:
  // description, then the three numbers as text, then their signs, then the discount against
  // quantity x price (25 against 20). In the last row each number passes alone and only their
  // product is too large.
  const Case kCases[] = {
      {"   ", "x", "x", "x", "descripción: el campo no puede estar vacío"},
      {"Pan", "1,5", "x", "x", "cantidad: el campo debe ser un número decimal válido"},
      {"Pan", "1", "", "x", "precio: el campo debe ser un número decimal válido"},
      {"Pan", "1", "2", "nan", "descuento: el campo debe ser un número decimal válido"},
      {"Pan", "0", "-1", "-1", "cantidad debe ser mayor a 0"},
      {"Pan", "1", "-1", "-1", "precio no puede ser negativo"},
      {"Pan", "1", "1", "-1", "descuento no puede ser negativo"},
      {"Pan", "2", "10", "25", "el descuento no puede ser mayor al total"},
      // Numbers their column cannot store are refused like any other bad number.
      {"Pan", "1e309", "1", "0", "cantidad: el campo debe ser un número decimal válido"},
      {"Pan", "1000000000", "1", "0", "cantidad: el campo debe ser un número decimal válido"},
      {"Pan", "1", "1e20", "0", "precio: el campo debe ser un número decimal válido"},
      {"Pan", "1", "1", "1e13", "descuento: el campo debe ser un número decimal válido"},
      {"Pan", "999999999", "999999999", "0", "el total de la línea es demasiado grande; revise cantidad y precio"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error);
    auto line = BuildLine({.product_code = "",
                           .aux_code = "",
                           .description = c.description,
                           .quantity = c.quantity,
                           .unit_price = c.price,
                           .discount = c.discount,
                           .vat_option = QStringLiteral("IVA 15%")});
    // The error may be read only from a refused line, so an accepted one ends the test here.
    ASSERT_FALSE(line);
    EXPECT_EQ(line.error().Message(), c.error);
  }
}

TEST(SaleAmountsTest, AcceptedLine) {
  // A discount equal to 2 x 10 is still allowed and leaves a subtotal of 0. The empty product code
  // becomes "GEN", and the blanks around the description are kept.
  auto full = BuildLine({.product_code = "",
                         .aux_code = "AUX-1",
                         .description = " Pan integral ",
                         .quantity = "2",
                         .unit_price = "10",
                         .discount = "20",
                         .vat_option = QStringLiteral("IVA 13%")});
  ASSERT_TRUE(full);
  EXPECT_EQ(full->ProductCode, "GEN");
  EXPECT_EQ(full->AuxCode, "AUX-1");
  EXPECT_EQ(full->Description, " Pan integral ");
  EXPECT_EQ(full->Subtotal, 0.0);
  EXPECT_EQ(full->TaxRate, 10);
  // A product code that was entered is kept as it is.
  auto coded = BuildLine({.product_code = "P-01",
                          .aux_code = "",
                          .description = "Café",
                          .quantity = "1.5",
                          .unit_price = "2.333",
                          .discount = "0",
                          .vat_option = QStringLiteral("IVA 15%")});
  ASSERT_TRUE(coded);
  EXPECT_EQ(coded->ProductCode, "P-01");
  EXPECT_EQ(coded->Subtotal, 3.5);  // 3.4995 to the cent
}

TEST(SaleAmountsTest, ReimbursedDocuments) {
  ReimbursementInput input{.id_type = QStringLiteral("Pasaporte (06)"),
                           .provider_type = QStringLiteral("Sociedad (02)"),
                           .id_number = "1790011223001",
                           .establishment = "001",
                           .emission_point = "002",
                           .sequential = "000000123",
                           .authorization = "1234567890",
                           .issue_date = base::Date::FromYmd(2026, 1, 15),
                           .base0 = "5.00",
                           .base15 = "10.00"};
  // The codes in brackets are cut out of the two type options, while country and document type are
  // filled in without any input. Tax is 15 % of 10.00 = 1.50, so the total is 5.00 + 10.00 + 1.50
  // = 16.50.
  auto document = BuildReimbursement(input);
  ASSERT_TRUE(document);
  EXPECT_EQ(document->ProviderIDType, "06");
  EXPECT_EQ(document->ProviderType, "02");
  EXPECT_EQ(document->ProviderCountryCode, "593");
  EXPECT_EQ(document->DocType, "01");
  EXPECT_EQ(document->TaxAmount, 1.5);
  EXPECT_EQ(document->Total, 16.5);

  // Text that is no number at all counts as 0 and the document is still accepted, leaving 5.00 as
  // the total.
  input.base15 = "diez";
  document = BuildReimbursement(input);
  ASSERT_TRUE(document);
  EXPECT_EQ(document->TaxAmount, 0.0);
  EXPECT_EQ(document->Total, 5.0);

  // A number the amount column cannot hold is refused, never counted as 0.
  for (const char* big : {"1e309", "1e20", "1e500"}) {
    input.base15 = big;
    document = BuildReimbursement(input);
    ASSERT_FALSE(document) << big;
    EXPECT_EQ(document.error().Message(), "base 15%: el campo debe ser un número decimal válido") << big;
    EXPECT_EQ(document.error().field, ReimbursementField::kBase15) << big;
  }
  // The same input is reused down to the end, so each step puts back what the step before it
  // spoiled.
  input.base15 = "10.00";
  // The size limit holds for negative amounts too.
  input.base0 = "-1e13";
  EXPECT_EQ(BuildReimbursement(input).error().Message(), "base 0%: el campo debe ser un número decimal válido");
  input.base0 = "5.00";

  input.authorization.clear();
  EXPECT_EQ(BuildReimbursement(input).error().Message(), "RUC y Autorización son obligatorios");
  EXPECT_EQ(BuildReimbursement(input).error().field, ReimbursementField::kAuthorization);
  // With both required texts empty, the error points to the number, which is where the focus
  // belongs first.
  input.id_number.clear();
  EXPECT_EQ(BuildReimbursement(input).error().field, ReimbursementField::kIdNumber) << "the first empty one";
  input.id_number = "1790011223001";
  input.authorization = "1234567890";
  // Both texts are filled again by now, so the missing date is the only reason left to refuse.
  input.issue_date.reset();
  EXPECT_EQ(BuildReimbursement(input).error().Message(), "fecha de emisión inválida");
  EXPECT_EQ(BuildReimbursement(input).error().field, ReimbursementField::kIssueDate);
}

TEST(SaleAmountsTest, RecordFieldsFromTheForm) {
  EXPECT_EQ(PaymentCodeAt(0), "01");
  EXPECT_EQ(PaymentCodeAt(1), "19");
  EXPECT_EQ(PaymentCodeAt(2), "20");
  // A combo box with nothing selected reports index -1, which gives the first code.
  EXPECT_EQ(PaymentCodeAt(-1), "01");
  EXPECT_EQ(TermOf("30"), 30);
  EXPECT_EQ(TermOf(""), 0);
  // Only a whole number counts as a term; other text gives 0 and no error.
  EXPECT_EQ(TermOf("3.5"), 0);
  EXPECT_EQ(TermOf("treinta"), 0);
  EXPECT_EQ(DescriptionOf({Line("Pan", "1", "1", "0", "IVA 0%"), Line("Leche", "1", "1", "0", "IVA 0%")}),
            "Pan, Leche");
}

TEST(SaleAmountsTest, OnlyRefusedReceiptsStayOpen) {
  for (const char* open : {"", "DEVUELTA", "RECHAZADO", "NO AUTORIZADO"}) EXPECT_TRUE(ReceiptIsOpen(open)) << open;
  // Any status outside the open ones counts as closed, and the comparison is case-sensitive:
  // "devuelta" is closed although "DEVUELTA" is open.
  for (const char* closed : {"AUTORIZADO", "PENDIENTE", "RECIBIDA", "EN PROCESO", "ERROR_RED", "devuelta"}) {
    EXPECT_FALSE(ReceiptIsOpen(closed)) << closed;
  }
}

}  // namespace
}  // namespace sorlen::ui::components::transaction
