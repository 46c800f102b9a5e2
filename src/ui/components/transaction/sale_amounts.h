#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "domain/amount_columns.h"
#include "domain/reimbursement.h"
#include "domain/transaction.h"
#include "domain/transaction_item.h"

// The money of a sale as its dialogs show and store it, in exact decimals: the footer and the
// stored amounts come from the same sums, so they agree to the cent.
namespace sorlen::ui::components::transaction {

// The VAT codes of an invoice line, in the order of the line dialog's select.
struct VatOption {
  const char* text;
  std::int64_t code;
};
inline constexpr std::array<VatOption, 7> kVatOptions{{
    {"IVA 15%", 4},
    {"IVA 13%", 10},
    {"IVA 8%", 8},
    {"IVA 5%", 5},
    {"IVA 0%", 0},
    {"No Objeto (6)", 6},
    {"Exento (7)", 7},
}};
// The only code that carries VAT in the sale's totals.
inline constexpr std::int64_t kTaxedVatCode = 4;

// 15 %, the VAT of code 4 and of a reimbursed document's taxed base.
const base::Decimal& StandardVatRate();

// The code of an option text; a text that matches no option yields 0.
std::int64_t VatCodeOf(const QString& text);
// The position of a code in kVatOptions; nothing for a code the select does not offer.
std::optional<int> VatOptionIndex(std::int64_t code);

// A number as typed: an optional sign, digits with "." as the point, an optional exponent.
// No blanks, no decimal comma ("12,50"), no NaN or infinity, nothing its column cannot store.
std::optional<base::Decimal> ParseAmount(std::string_view text, domain::NumericColumn column = domain::kMoneyColumn);
// A text that is not a number counts as 0.
base::Decimal AmountOrZero(std::string_view text);
// The message for an amount field whose text is a number that its column cannot store, which
// must not count as 0 ("propina: el campo debe ser un número decimal válido").
std::optional<std::string> UnstorableAmountMessage(std::string_view field, std::string_view text);
// A stored double as the decimal it stands for.
base::Decimal ExactAmount(double value);

// "$12.50".
QString Money(const base::Decimal& value);

struct SaleTotals {
  base::Decimal subtotal15;  // lines at code 4
  base::Decimal subtotal0;   // every other line
  base::Decimal discount;    // for information: the line subtotals are net of it
  base::Decimal net;         // subtotal15 + subtotal0
  base::Decimal tax;         // 15 % of subtotal15, to the cent
  base::Decimal reimbursement_base;
  base::Decimal reimbursement_tax;
  base::Decimal reimbursements;  // the documents' totals
  base::Decimal tip;
  base::Decimal total;  // net + tax + reimbursements + tip
};

// `all_at_zero` counts every line at 0 % (a sale moved to an expense category).
SaleTotals ComputeTotals(const std::vector<domain::TransactionItem>& items,
                         const std::vector<domain::Reimbursement>& reimbursements, const base::Decimal& tip,
                         bool all_at_zero = false);

// Writes the totals into the record's amount fields.
void ApplyTotals(const SaleTotals& totals, domain::Transaction& transaction);

}  // namespace sorlen::ui::components::transaction
