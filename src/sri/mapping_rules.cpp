/*
 * Holds the rules by which a stored sale becomes document text, shared by the invoice and
 * credit-note mappings. Stored texts such as names and addresses pass through CleanText, and
 * numbers through one fixed-point formatter, so both documents show equal values alike. The
 * functions keep no state and depend only on their arguments.
 */
#include "sri/mapping_rules.h"

#include <array>
#include <charconv>

#include "domain/codes.h"

namespace sorlen::sri {

namespace {

constexpr std::string_view kVatCode = "2";
// These codes travel with the percentages: "4" goes with 15 % and "0" with 0 %. A change of rate
// has to touch the code, kRate15 and the "15" in LineTax together.
constexpr std::string_view kRate15Code = "4";
constexpr std::string_view kRate0Code = "0";
constexpr double kRate15 = 0.15;

// Characters that count as white space at the ends of a text (Unicode's White_Space
// set), as UTF-8.
constexpr std::array<std::string_view, 25> kWhiteSpace = {
    " ", "\t", "\n", "\v", "\f", "\r",
    "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",                                         // U+0085 U+00A0 U+1680
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",  // U+2000..U+200A
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
    "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",  // U+2028 U+2029 U+202F U+205F U+3000
};

// Removes one character, which may be several bytes, and tells whether it did, so that the caller
// can repeat until nothing is left to remove.
bool TrimFront(std::string_view& text) {
  for (auto space : kWhiteSpace) {
    if (text.starts_with(space)) {
      text.remove_prefix(space.size());
      return true;
    }
  }
  return false;
}

// Each multi-byte entry starts with a lead byte, so in valid UTF-8 a match is a whole character.
// "Å" (C3 85) stays whole although it ends in the same byte as U+0085 (C2 85).
bool TrimBack(std::string_view& text) {
  for (auto space : kWhiteSpace) {
    if (text.ends_with(space)) {
      text.remove_suffix(space.size());
      return true;
    }
  }
  return false;
}

// The result's error code is not read because the text always fits: 309 digits, a sign, a point
// and 6 decimals make 317 characters. More than 89 places would need a larger buffer.
std::string FormatFixed(double value, int places) {
  char buffer[400];  // the largest double has 309 integer digits
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
  return std::string(buffer, result.ptr);
}

// Ignores case for ASCII letters only, whatever the locale; the bytes of accented letters pass
// unchanged, which is enough for a plain ASCII word.
bool ContainsPopular(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper.find("POPULAR") != std::string::npos;
}

// Keeps code, rate and amounts of one line in step: a base of 20 with a tax of 3 at 15 % gives
// "4", "15", "20.00" and "3.00".
Impuesto LineTax(bool rate15, double base, double tax) {
  return Impuesto{
      .Codigo = std::string(kVatCode),
      .CodigoPorcentaje = std::string(rate15 ? kRate15Code : kRate0Code),
      .Tarifa = rate15 ? "15" : "0",
      .BaseImponible = FormatAmount(base),
      .Valor = FormatAmount(tax),
  };
}

}  // namespace

std::string CleanText(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  // Going byte by byte is sound in UTF-8, as these control bytes do not occur inside longer
  // characters. "Calle 1\r\nQuito" becomes "Calle 1 Quito", with one blank for the pair.
  for (char c : text) {
    if (c == '\n' || c == '\t') {
      cleaned += ' ';
    } else if (c != '\r') {
      cleaned += c;
    }
  }
  // A view into cleaned, so the result has to be copied out before cleaned goes away.
  std::string_view trimmed = cleaned;
  while (TrimFront(trimmed)) {
  }
  while (TrimBack(trimmed)) {
  }
  return std::string(trimmed);
}

std::string FormatAmount(double value) { return FormatFixed(value, 2); }
std::string FormatQuantity(double value) { return FormatFixed(value, 6); }

bool NeedsMoreThanTwoDecimals(std::string_view sixDecimals) {
  const auto point = sixDecimals.find('.');
  if (point == std::string_view::npos) return false;
  // Position 2 is the third decimal: "1.250000" gives false and "1.255000" true. With fewer than
  // three decimals the search starts past the end and finds nothing.
  return sixDecimals.substr(point + 1).find_first_not_of('0', 2) != std::string_view::npos;
}

std::string RimpeLegend(std::string_view rimpeType) {
  const std::string type = CleanText(rimpeType);
  // Cleaned first, so blanks around "Ninguno" do not matter. Any other text gets a legend, and
  // "popular" anywhere in it, in any case, selects the first one.
  if (type.empty() || type == "Ninguno") return {};
  if (ContainsPopular(type)) return "CONTRIBUYENTE NEGOCIO POPULAR - RÉGIMEN RIMPE";
  return "CONTRIBUYENTE RÉGIMEN RIMPE";
}

InfoTributaria MapInfoTributaria(const domain::Issuer& issuer, std::string_view codDoc, std::string_view accessKey,
                                 std::string_view sequential) {
  // A withholding agent stored as "No" becomes empty, which omits its element. Codes, RUC and
  // access key are taken as stored, without cleaning.
  return InfoTributaria{
      .Ambiente = std::to_string(issuer.Environment),
      .TipoEmision = "1",
      .RazonSocial = CleanText(issuer.BusinessName),
      .NombreComercial = CleanText(issuer.TradeName),
      .Ruc = issuer.RUC,
      .ClaveAcceso = std::string(accessKey),
      .CodDoc = std::string(codDoc),
      .Estab = issuer.EstablishmentCode,
      .PtoEmi = issuer.EmissionPointCode,
      .Secuencial = std::string(sequential),
      .DirMatriz = CleanText(issuer.MainAddress),
      .AgenteRetencion = issuer.WithholdingAgent == "No" ? std::string() : issuer.WithholdingAgent,
      .ContribuyenteRimpe = RimpeLegend(issuer.RimpeType),
  };
}

std::string BuyerIdentificationType(const domain::TaxPayer& customer) {
  return customer.IsConsumidorFinal() ? std::string(domain::kIdTypeFinalConsumer) : customer.IdentificationType;
}

std::string KeepAccountingFlag(const domain::Issuer& issuer) { return issuer.KeepAccounting ? "SI" : "NO"; }

// The 15 % tax is the sale's stored amount, not a sum over the lines. The 0 % test must come
// second, as it asks whether a total was added before it: bases of 0 and 0 give one 0 % total of
// "0.00".
std::vector<TotalImpuesto> MapTaxTotals(const domain::Transaction& transaction) {
  std::vector<TotalImpuesto> totals;
  const auto add = [&](std::string_view rateCode, double base, std::string value) {
    TotalImpuesto& total = totals.emplace_back();
    total.Codigo = kVatCode;
    total.CodigoPorcentaje = rateCode;
    total.BaseImponible = FormatAmount(base);
    total.Valor = std::move(value);
  };
  if (transaction.Subtotal15 > 0) add(kRate15Code, transaction.Subtotal15, FormatAmount(transaction.TaxAmount));
  // The schema wants at least one total: a sale without any base gets the 0 % one.
  if (transaction.Subtotal0 > 0 || totals.empty()) add(kRate0Code, transaction.Subtotal0, "0.00");
  return totals;
}

std::vector<MappedLine> MapLines(const domain::Transaction& transaction) {
  std::vector<MappedLine> lines;
  for (const auto& item : transaction.Items) {
    // Any rate other than kVatRate15 is written as 0 % with no tax. At 15 % the tax is worked out
    // from the line itself: a subtotal of 20 gives "3.00".
    const bool rate15 = item.TaxRate == domain::kVatRate15;
    lines.push_back(MappedLine{
        .Codigo = item.ProductCode,
        .CodigoAuxiliar = item.AuxCode,
        .Descripcion = CleanText(item.Description),
        .Cantidad = FormatQuantity(item.Quantity),
        .PrecioUnitario = FormatQuantity(item.UnitPrice),
        .Descuento = FormatAmount(item.Discount),
        .PrecioTotalSinImpuesto = FormatAmount(item.Subtotal),
        .Tax = LineTax(rate15, item.Subtotal, rate15 ? item.Subtotal * kRate15 : 0.0),
    });
  }
  // The single line has no codes, so their elements are omitted. A sale with a base of 40 and a
  // tax of 6 gives quantity "1.000000", unit price "40.000000", total "40.00" and a 15 % tax of
  // "6.00".
  if (lines.empty()) {
    const double base = transaction.Subtotal0 + transaction.Subtotal15;
    MappedLine& line = lines.emplace_back();
    line.Descripcion = CleanText(transaction.Description);
    line.Cantidad = "1.000000";
    line.PrecioUnitario = FormatQuantity(base);
    line.Descuento = "0.00";
    line.PrecioTotalSinImpuesto = FormatAmount(base);
    line.Tax = LineTax(transaction.TaxAmount > 0, base, transaction.TaxAmount);
  }
  return lines;
}

}  // namespace sorlen::sri
