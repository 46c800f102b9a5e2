#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/issuer.h"
#include "domain/tax_payer.h"
#include "domain/transaction.h"
#include "domain/transaction_item.h"
#include "sri/documents.h"

// The rules that the invoice and the credit-note mappings share: text cleaning, number
// formats, the issuer block, the buyer, tax totals and lines.
namespace sorlen::sri {

// Line feeds and tabs become blanks, carriage returns go, then white space is trimmed
// from both ends; runs of blanks inside stay as they are.
std::string CleanText(std::string_view text);

// Fixed-point text of the double's exact binary value, as "%.2f" / "%.6f" print it in the
// C locale whatever the process locale: 1.575 (held as 1.57499...) gives "1.57".
std::string FormatAmount(double value);    // two decimals
std::string FormatQuantity(double value);  // six decimals

// True when a six-decimal text carries a digit other than 0 after its second decimal.
bool NeedsMoreThanTwoDecimals(std::string_view sixDecimals);

// The authority's RIMPE legend for the issuer's regime; empty for none ("Ninguno").
std::string RimpeLegend(std::string_view rimpeType);

// The issuer block of either document, with its receipt type, key and sequential.
InfoTributaria MapInfoTributaria(const domain::Issuer& issuer, std::string_view codDoc, std::string_view accessKey,
                                 std::string_view sequential);

// "07" for the final consumer, else the customer's identification type as stored.
std::string BuyerIdentificationType(const domain::TaxPayer& customer);

std::string KeepAccountingFlag(const domain::Issuer& issuer);  // "SI" / "NO"

// The 15 % total when that base is positive, then the 0 % one when that base is.
std::vector<TotalImpuesto> MapTaxTotals(const domain::Transaction& transaction);

// One document line per item, or for a sale without items one line made from the sale.
struct MappedLine {
  std::string Codigo;          // product code
  std::string CodigoAuxiliar;  // auxiliary code
  std::string Descripcion;
  std::string Cantidad;
  std::string PrecioUnitario;
  std::string Descuento;
  std::string PrecioTotalSinImpuesto;
  Impuesto Tax;
};
std::vector<MappedLine> MapLines(const domain::Transaction& transaction);

}  // namespace sorlen::sri
