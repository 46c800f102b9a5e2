#include "ui/components/transaction/sale_amounts.h"

#include "application/uivalidators/number_text.h"
#include "application/uivalidators/ui_validator.h"

namespace sorlen::ui::components::transaction {

const base::Decimal& StandardVatRate() {
  static const base::Decimal rate = *base::Decimal::Parse("0.15");
  return rate;
}

std::int64_t VatCodeOf(const QString& text) {
  for (const VatOption& option : kVatOptions) {
    if (text == QString::fromUtf8(option.text)) return option.code;
  }
  // 0 is also the code of "IVA 0%", so a caller can't tell an unknown text from that option.
  return 0;
}

std::optional<int> VatOptionIndex(std::int64_t code) {
  for (std::size_t i = 0; i < kVatOptions.size(); ++i) {
    if (kVatOptions[i].code == code) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<base::Decimal> ParseAmount(std::string_view text, domain::NumericColumn column) {
  return application::uivalidators::ParseAmountText(text, column);
}

base::Decimal AmountOrZero(std::string_view text) { return ParseAmount(text).value_or(base::Decimal()); }

std::optional<std::string> UnstorableAmountMessage(std::string_view field, std::string_view text) {
  if (!application::uivalidators::IsUnstorableNumber(text)) return std::nullopt;
  return std::string(field) + ": " + std::string(application::uivalidators::kFloatMessage);
}

base::Decimal ExactAmount(double value) { return base::Decimal::FromDouble(value).value_or(base::Decimal()); }

QString Money(const base::Decimal& value) { return QStringLiteral("$") + QString::fromStdString(value.ToFixed(2)); }

SaleTotals ComputeTotals(const std::vector<domain::TransactionItem>& items,
                         const std::vector<domain::Reimbursement>& reimbursements, const base::Decimal& tip,
                         bool all_at_zero) {
  SaleTotals totals;
  for (const auto& item : items) {
    const base::Decimal subtotal = ExactAmount(item.Subtotal);
    if (!all_at_zero && item.TaxRate == kTaxedVatCode) {
      totals.subtotal15 += subtotal;
    } else {
      totals.subtotal0 += subtotal;
    }
    totals.discount += ExactAmount(item.Discount);
  }
  // Rounded before tax and net are derived, so the shown figures add up: a subtotal15 of 33.33
  // gives 4.9995, rounded to a tax of 5.00, and with nothing else the total is 38.33.
  totals.subtotal15 = totals.subtotal15.Round(2);
  totals.subtotal0 = totals.subtotal0.Round(2);
  totals.discount = totals.discount.Round(2);
  totals.net = totals.subtotal15 + totals.subtotal0;
  totals.tax = (totals.subtotal15 * StandardVatRate()).Round(2);
  for (const auto& document : reimbursements) {
    // Base and tax are summed for the record alone; the sale's total takes the documents' own
    // Total.
    totals.reimbursement_base += ExactAmount(document.TaxBase0) + ExactAmount(document.TaxBase15);
    totals.reimbursement_tax += ExactAmount(document.TaxAmount);
    totals.reimbursements += ExactAmount(document.Total);
  }
  totals.tip = tip.Round(2);
  totals.total = totals.net + totals.tax + totals.reimbursements + totals.tip;
  return totals;
}

// Discount and net are not written; Amount takes the whole total, with tip and reimbursements.
void ApplyTotals(const SaleTotals& totals, domain::Transaction& transaction) {
  transaction.Subtotal15 = totals.subtotal15.ToDouble();
  transaction.Subtotal0 = totals.subtotal0.ToDouble();
  transaction.TaxAmount = totals.tax.ToDouble();
  transaction.TipAmount = totals.tip.ToDouble();
  transaction.TotalReimbursementBase = totals.reimbursement_base.ToDouble();
  transaction.TotalReimbursementTax = totals.reimbursement_tax.ToDouble();
  transaction.Amount = totals.total.ToDouble();
}

}  // namespace sorlen::ui::components::transaction
