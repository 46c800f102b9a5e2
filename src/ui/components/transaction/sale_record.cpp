/*
 * Turns the copied values of a sale form into one transaction record for an account. BuildSale()
 * copies most fields as they are, and derives the description, the amounts, the payment code and
 * the term through helpers. Nothing is reported from here: a term that cannot be read becomes 0,
 * and a missing date or attachment path leaves the record's own default in place.
 */
#include "ui/components/transaction/sale_record.h"

#include <charconv>

#include "application/uivalidators/number_text.h"
#include "domain/codes.h"
#include "ui/components/transaction/sale_amounts.h"

namespace sorlen::ui::components::transaction {

std::string PaymentCodeAt(int position) {
  switch (position) {
    case 1: return std::string(domain::kPaymentCard);
    case 2: return std::string(domain::kPaymentFinancialSystem);
    default: return std::string(domain::kPaymentCash);
  }
}

std::int64_t TermOf(std::string_view text) {
  if (!application::uivalidators::IsIntegerText(text)) return 0;
  // std::from_chars accepts a minus sign but no plus: without this step "+30" would give 0 instead
  // of 30.
  if (text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  // A number too large for 64 bits leaves value untouched, so the term is then 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string DescriptionOf(const std::vector<domain::TransactionItem>& items) {
  std::string description;
  for (const auto& item : items) {
    // Tests the text so far, not the position: "", "A", "B" give "A, B".
    if (!description.empty()) description += ", ";
    description += item.Description;
  }
  return description;
}

domain::Transaction BuildSale(const SaleEntry& entry, std::int64_t account_id) {
  domain::Transaction sale;
  sale.Description = DescriptionOf(entry.items);
  ApplyTotals(ComputeTotals(entry.items, entry.reimbursements, AmountOrZero(entry.tip), entry.all_at_zero), sale);
  if (entry.date) sale.TransactionDate = *entry.date;
  sale.AccountID = account_id;
  sale.CategoryID = entry.category_id;
  if (!entry.attachment_path.empty()) sale.AttachmentPath = entry.attachment_path;
  sale.PlateNumber = entry.plate;
  sale.PaymentMethodCode = PaymentCodeAt(entry.payment_method);
  sale.PaymentTerm = TermOf(entry.term);
  sale.PaymentTimeUnit = entry.time_unit;
  sale.RemissionGuide = entry.remission_guide;
  sale.OriginalSupplierRUC = entry.supplier_ruc;
  sale.OriginalReceiptNumber = entry.receipt_number;
  sale.Items = entry.items;
  sale.Reimbursements = entry.reimbursements;
  sale.TaxPayerID = entry.customer_id;
  return sale;
}

}  // namespace sorlen::ui::components::transaction
