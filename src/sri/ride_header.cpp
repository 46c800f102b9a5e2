/*
 * Builds the first row of a RIDE: the issuer's half beside the boxed authorization half. The
 * public functions pick the few texts that differ by kind of receipt into a HeaderTexts, and the
 * rest comes from the InfoTributaria that both kinds carry. Texts stand at fixed distances from
 * the top of the row, except for the optional lines at the foot of the issuer's half, which move
 * up when one is missing. The row's height is worked out from the same two optional fields, so the
 * two places must change together.
 */
#include "sri/ride_header.h"

#include <string>

#include "sri/ride_style.h"
#include "sri/ride_values.h"

namespace sorlen::sri {

namespace {

namespace pdf = infrastructure::pdf;

constexpr pdf::Color kNoLogoRed{200, 0, 0};

// What differs between the invoice's header and the credit note's.
struct HeaderTexts {
  // The views point into the receipt record, so a HeaderTexts must not outlive it. The halves copy
  // them into strings for the document, which therefore doesn't depend on them.
  std::string_view documentName;
  std::string_view dirEstablecimiento;
  std::string_view obligadoContabilidad;
  // Point size of the access key printed under the barcode: 8 on the invoice, 7 on the credit
  // note.
  double accessKeySize = 8;
};

pdf::Col IssuerHalf(const InfoTributaria& info, const HeaderTexts& texts, const std::filesystem::path& logoPath) {
  pdf::Col col{6};
  auto& c = col.components;
  // Only an empty path is decided here. Any other path goes into the document unchecked, as the
  // image is not read at this point.
  if (logoPath.empty()) {
    const pdf::TextProps props{
        .size = 16, .style = kRideBold, .align = pdf::Align::Center, .top = 10, .color = kNoLogoRed};
    c.push_back(pdf::Text{"NO TIENE LOGO", props});
  } else {
    c.push_back(pdf::Image{logoPath, 35});
  }
  c.push_back(RideLeft(info.RazonSocial, 8, 40, 0, kRideBold));
  c.push_back(RideLeft(info.NombreComercial, 8, 45, 0));
  c.push_back(RideLeft("Dirección Matriz:", 8, 55, 0, kRideBold));
  c.push_back(RideLeft(info.DirMatriz, 7, 60, 0));
  c.push_back(RideLeft("Dirección Sucursal:", 8, 68, 0, kRideBold));
  c.push_back(RideLeft(std::string(texts.dirEstablecimiento), 7, 73, 0));
  c.push_back(RideLeft("OBLIGADO A LLEVAR CONTABILIDAD: " + std::string(texts.obligadoContabilidad), 8, 80, 0));
  // The two optional lines share the space from 85 mm down; an empty field adds no line.
  if (!info.ContribuyenteRimpe.empty()) c.push_back(RideLeft(info.ContribuyenteRimpe, 8, 85, 0));
  if (!info.AgenteRetencion.empty()) {
    // The withholding line takes 85 mm when it stands alone and 89 mm below a RIMPE text.
    const double top = info.ContribuyenteRimpe.empty() ? 85 : 89;
    c.push_back(RideLeft("Agente de Retención Resolución No. " + info.AgenteRetencion, 8, top, 0));
  }
  return col;
}

pdf::Col AuthorizationHalf(const InfoTributaria& info, const HeaderTexts& texts, const ZonedTime& authDate,
                           std::string_view authNumber) {
  pdf::Col col{6, {}, RideBox()};
  auto& c = col.components;
  c.push_back(RideLeft("R.U.C.: " + info.Ruc, 10, 3, 2, kRideBold));
  c.push_back(RideLeft(std::string(texts.documentName), 12, 9, 2, kRideBold));
  // The three parts are joined as the record holds them, without padding: "001", "002" and
  // "000000123" give "No. 001-002-000000123".
  c.push_back(RideLeft("No. " + info.Estab + "-" + info.PtoEmi + "-" + info.Secuencial, 10, 15, 2));
  c.push_back(RideLeft("NÚMERO DE AUTORIZACIÓN", 8, 22, 2, kRideBold));
  c.push_back(RideLeft(std::string(authNumber), 8, 26, 2));
  c.push_back(RideLeft("FECHA Y HORA DE AUTORIZACIÓN", 8, 32, 2, kRideBold));
  c.push_back(RideLeft(FormatAuthorizationDate(authDate), 8, 36, 2));
  // Only the exact text "2" prints as production; any other value, an empty one included, prints
  // as tests.
  c.push_back(RideLeft(std::string("AMBIENTE: ") + (info.Ambiente == "2" ? "PRODUCCIÓN" : "PRUEBAS"), 8, 42, 2));
  c.push_back(RideLeft("EMISIÓN: NORMAL", 8, 48, 2));
  c.push_back(RideLeft("CLAVE DE ACCESO", 8, 60, 2, kRideBold));
  // The barcode and the text below it carry the same access key, so the printed digits can be used
  // when the bars can't be scanned.
  c.push_back(pdf::Barcode{info.ClaveAcceso, 67, 16, 68});
  c.push_back(RideCentre(info.ClaveAcceso, texts.accessKeySize, 82));
  return col;
}

std::vector<pdf::Row> HeaderRows(const InfoTributaria& info, const HeaderTexts& texts,
                                 const std::filesystem::path& logoPath, const ZonedTime& authDate,
                                 std::string_view authNumber) {
  // 90 mm with neither optional field, 94 with one, 98 with both. In the last case the lines start
  // at 85 and 89 mm, which leaves 9 mm below the lower one.
  double height = 90;
  if (!info.AgenteRetencion.empty()) height += 4;
  if (!info.ContribuyenteRimpe.empty()) height += 4;
  return {pdf::Row{height, {IssuerHalf(info, texts, logoPath), AuthorizationHalf(info, texts, authDate, authNumber)}}};
}

}  // namespace

std::vector<pdf::Row> BuildHeader(const Factura& factura, const std::filesystem::path& logoPath,
                                  const ZonedTime& authDate, std::string_view authNumber) {
  const HeaderTexts texts{"FACTURA", factura.InfoFactura.DirEstablecimiento,
                          factura.InfoFactura.ObligadoContabilidad, 8};
  return HeaderRows(factura.InfoTributaria, texts, logoPath, authDate, authNumber);
}

std::vector<pdf::Row> BuildHeaderNC(const NotaCredito& notaCredito, const std::filesystem::path& logoPath,
                                    const ZonedTime& authDate, std::string_view authNumber) {
  const HeaderTexts texts{"NOTA DE CRÉDITO", notaCredito.InfoNotaCredito.DirEstablecimiento,
                          notaCredito.InfoNotaCredito.ObligadoContabilidad, 7};
  return HeaderRows(notaCredito.InfoTributaria, texts, logoPath, authDate, authNumber);
}

}  // namespace sorlen::sri
