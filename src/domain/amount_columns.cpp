#include "domain/amount_columns.h"

#include <string>

namespace sorlen::domain {

bool FitsColumn(const base::Decimal& value, NumericColumn column) {
  const auto limit = base::Decimal::Parse("1e" + std::to_string(column.precision - column.scale));
  return value.Round(column.scale).Abs() < *limit;
}

bool IsPositiveMoney(double amount) {
  const auto value = base::Decimal::FromDouble(amount);
  return value && value->Round(kMoneyColumn.scale).Sign() > 0 && FitsColumn(*value);
}

}  // namespace sorlen::domain
