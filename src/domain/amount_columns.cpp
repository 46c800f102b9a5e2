/*
 * Checks decimal values against the limits of NUMERIC columns, all derived from the first power of
 * ten that overflows.
 */
#include "domain/amount_columns.h"

#include <string>

namespace sorlen::domain {

namespace {

// 10^(digits before the point): the first value the column cannot store.
base::Decimal Overflow(NumericColumn column) {
  return *base::Decimal::Parse("1e" + std::to_string(column.precision - column.scale));
}

}  // namespace

bool FitsColumn(const base::Decimal& value, NumericColumn column) {
  // Rounding comes first because it can push a value over: for money, 9999999999999.996 becomes
  // 10000000000000.00, which equals the limit and is refused.
  return value.Round(column.scale).Abs() < Overflow(column);
}

base::Decimal LargestValue(NumericColumn column) {
  return Overflow(column) - *base::Decimal::Parse("1e-" + std::to_string(column.scale));
}

bool IsPositiveMoney(double amount) {
  const auto value = base::Decimal::FromDouble(amount);
  return value && value->Round(kMoneyColumn.scale).Sign() > 0 && FitsColumn(*value);
}

}  // namespace sorlen::domain
