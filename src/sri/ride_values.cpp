/*
 * Works out the values that a RIDE doesn't copy straight from the record: numbers, dates, payment
 * names and the tax summary. Input that isn't understood never raises an error here; it becomes
 * zero, "OTROS" or an entry passed over, so a receipt can still be printed.
 */
#include "sri/ride_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "sri/mapping_rules.h"

namespace sorlen::sri {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kPaymentMethods{{
    {"01", "SIN UTILIZACION DEL SISTEMA FINANCIERO"},
    {"15", "COMPENSACIÓN DE DEUDAS"},
    {"16", "TARJETA DE DÉBITO"},
    {"17", "DINERO ELECTRÓNICO"},
    {"18", "TARJETA PREPAGO"},
    {"19", "TARJETA DE CRÉDITO"},
    {"20", "OTROS CON UTILIZACION DEL SISTEMA FINANCIERO"},
    {"21", "ENDOSO DE TÍTULOS"},
}};

}  // namespace

// from_chars ignores the locale, so the decimal sign is always a point: "12.50" gives 12.5. It
// also accepts "inf" and "nan", which is why the result must be tested as finite.
double RideNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "12,50" or " 1" count as no number at all.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return 0;
  return value;
}

std::string FormatRideNumber(std::string_view text) { return FormatAmount(RideNumber(text)); }

std::string FormatAuthorizationDate(const ZonedTime& authDate) {
  return base::FormatAtOffset(authDate.instant, authDate.offset, "%d/%m/%Y %H:%M:%S");
}

// Codes are compared as text, so "1" doesn't match "01" and gives "OTROS".
std::string GetPaymentMethodName(std::string_view formaPago) {
  for (const auto& [code, name] : kPaymentMethods) {
    if (code == formaPago) return std::string(name);
  }
  return "OTROS";
}

// Copies the record's texts without adding or rounding. Entries "4" with base 100.00 and value
// 15.00 and "0" with base 20.00 give 100.00, 15.00 and 20.00; a rate that doesn't occur keeps
// "0.00".
TaxSummary SummarizeTaxes(const std::vector<TotalImpuesto>& totals) {
  TaxSummary summary;
  for (const TotalImpuesto& total : totals) {
    if (total.CodigoPorcentaje == "0") {
      summary.Subtotal0 = total.BaseImponible;
    } else if (total.CodigoPorcentaje == "4") {
      summary.Subtotal15 = total.BaseImponible;
      summary.Iva = total.Valor;
    }
  }
  return summary;
}

}  // namespace sorlen::sri
