#pragma once

#include "base/decimal.h"

namespace sorlen::domain {

// A NUMERIC(precision, scale) column of the schema that holds numbers people type.
struct NumericColumn {
  int precision;
  int scale;
};
// Every amount of money: balances, budgets, transaction and rule amounts, discounts.
inline constexpr NumericColumn kMoneyColumn{15, 2};
// A sale line's quantity and unit price.
inline constexpr NumericColumn kLineColumn{15, 6};

// Whether the value, rounded as the column rounds it, is stored without overflow.
bool FitsColumn(const base::Decimal& value, NumericColumn column = kMoneyColumn);
// The largest value the column stores (9999999999999.99 for money).
base::Decimal LargestValue(NumericColumn column = kMoneyColumn);

// An amount a rule or a transaction may carry: finite, above zero once rounded to the cent,
// and within the money column.
bool IsPositiveMoney(double amount);

}  // namespace sorlen::domain
