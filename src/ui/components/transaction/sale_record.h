#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "domain/reimbursement.h"
#include "domain/transaction.h"
#include "domain/transaction_item.h"

namespace sorlen::ui::components::transaction {

// A sale form's values, read on the UI thread when "Guardar" was pressed; the save works on
// this copy only.
struct SaleEntry {
  std::vector<domain::TransactionItem> items;
  std::vector<domain::Reimbursement> reimbursements;
  std::optional<base::Date> date;
  std::int64_t category_id = 0;
  bool all_at_zero = false;  // every line counts at 0 %
  std::optional<std::int64_t> customer_id;
  std::string attachment_path;
  int payment_method = 0;  // position in the method select
  std::string term;
  std::string time_unit;
  std::string remission_guide;
  std::string tip;
  std::string plate;
  std::string supplier_ruc;
  std::string receipt_number;
};

// The payment code at a position of the method select: cash, card, financial system; cash
// for anything else.
std::string PaymentCodeAt(int position);
// A whole number, 0 when empty or not a number.
std::int64_t TermOf(std::string_view text);
// The lines' descriptions joined by ", ".
std::string DescriptionOf(const std::vector<domain::TransactionItem>& items);

// The record to store: the lines, documents and amounts of the entry for the account.
domain::Transaction BuildSale(const SaleEntry& entry, std::int64_t account_id);

}  // namespace sorlen::ui::components::transaction
