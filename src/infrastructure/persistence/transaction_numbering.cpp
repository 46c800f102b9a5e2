/*
 * Builds the numbers of transactions and finds the next free one for a month. Small helpers make
 * the text; GenerateTransactionNumber joins them with the database. It locks the month, reads a
 * starting sequence, then tries numbers until one is free.
 */
#include "infrastructure/persistence/transaction_numbering.h"

#include <charconv>

namespace sorlen::infrastructure::persistence {

namespace {

// `value` in decimal, zero-padded to `width` digits; wider values keep every digit.
std::string Padded(std::int64_t value, std::size_t width) {
  // An int64 needs at most 20 characters with its sign, so the conversion cannot run out of room
  // and its error code is not read.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::string text(digits, end);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

std::string TransactionPrefix(const std::string& category_type, const std::string& category_name) {
  // Tested before the type, so such a category of type "Ingreso" gives "ANU" and not "ING".
  if (category_name.find("Anular") != std::string::npos) return "ANU";
  if (category_type == "Ingreso") return "ING";
  return "EGR";
}

std::string TransactionMonth(base::Date date) { return Padded(date.Year(), 4) + Padded(date.Month(), 2); }

std::string FormatTransactionNumber(const std::string& prefix, const std::string& month, std::int64_t sequence) {
  return prefix + "-" + month + "-" + Padded(sequence, 4);
}

base::Result<std::string> GenerateTransactionNumber(const base::Context& ctx, const db::TransactionsQueries& queries,
                                                    const std::string& category_type,
                                                    const std::string& category_name, base::Date date) {
  const std::string prefix = TransactionPrefix(category_type, category_name);
  const std::string month = TransactionMonth(date);
  // Must come before the count: two callers reading the same count first could both pick the same
  // number.
  if (auto locked = queries.LockTransactionNumbering(ctx, month); !locked) return std::unexpected(locked.error());
  auto count = queries.GetCountByDatePart(ctx, month);
  if (!count) return std::unexpected(count.error());
  for (std::int64_t sequence = *count;; ++sequence) {
    std::string number = FormatTransactionNumber(prefix, month, sequence);
    // Compares the whole number, prefix included: starting from 7 with "ING-202601-0007" taken,
    // the next try is "ING-202601-0008".
    auto taken = queries.TransactionNumberExists(ctx, number);
    if (!taken) return std::unexpected(taken.error());
    if (!*taken) return number;
  }
}

}  // namespace sorlen::infrastructure::persistence
