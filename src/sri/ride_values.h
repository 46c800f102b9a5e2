#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sri/documents.h"
#include "sri/zoned_time.h"

// The few values that the RIDE works out or re-formats; everything else of a receipt
// record is printed exactly as the record holds it.
namespace sorlen::sri {

// A record's number text as a double; zero for any text that is not a finite number.
double RideNumber(std::string_view text);

// A record's number text with exactly two decimals of its binary value ("2.500000" gives
// "2.50"), "0.00" for any text that is not a finite number.
std::string FormatRideNumber(std::string_view text);

// "dd/mm/yyyy hh:mm:ss" on the 24-hour clock, in the zone the value carries.
std::string FormatAuthorizationDate(const ZonedTime& authDate);

// The printed name of a payment-method code ("01", "19"...), "OTROS" for an unknown one.
std::string GetPaymentMethodName(std::string_view formaPago);

// Subtotals and VAT as the RIDE shows them, taken from a document's tax totals.
struct TaxSummary {
  std::string Subtotal15 = "0.00";
  std::string Subtotal0 = "0.00";
  std::string Iva = "0.00";
};

// Rate code "0" gives the 0 % subtotal, "4" the 15 % subtotal and the VAT; other rates
// are passed over, and a later entry of a rate replaces an earlier one.
TaxSummary SummarizeTaxes(const std::vector<TotalImpuesto>& totals);

}  // namespace sorlen::sri
