/*
 * Writes small hand-made invoice and credit note records as XML and compares the text, either
 * whole or by looking for fragments. The builders give records whose fields are already formatted
 * strings, and each test changes what it needs before passing the record on. The record must be
 * changeable, since marshalling an invoice also sets its id and version. Where element order
 * matters as a whole, the result is checked with the schema too.
 */
#include "sri/marshal.h"

#include <gtest/gtest.h>

#include "sri/schema_check.h"

namespace sorlen::sri {
namespace {

// Shared by both kinds of document, which differ here by the code alone. The trade name,
// withholding and RIMPE texts stay unset, so the exact-bytes tests also show that they are left
// out.
InfoTributaria SmallInfoTributaria(const char* codDoc) {
  InfoTributaria info;
  info.Ambiente = "1";
  info.TipoEmision = "1";
  info.RazonSocial = "Comercial Andina S.A.";
  info.Ruc = "1790012345001";
  info.ClaveAcceso = "1206202501179001234500110010020000000011234567811";
  info.CodDoc = codDoc;
  info.Estab = "001";
  info.PtoEmi = "002";
  info.Secuencial = "000000001";
  info.DirMatriz = "Quito";
  return info;
}

// The smallest invoice these tests need, with one line, one tax total and one payment. The texts
// agree with each other, 10.00 + 1.50 = 11.50, although the writer copies them without any
// arithmetic. Id, version and tip are left unset so that tests can see what the writer does with
// them.
Factura SmallFactura() {
  Factura factura;
  factura.InfoTributaria = SmallInfoTributaria("01");
  // A reference, so the assignments below land in the record that is returned.
  auto& info = factura.InfoFactura;
  info.FechaEmision = "12/06/2025";
  info.TipoIdentificacionComprador = "07";
  info.RazonSocialComprador = "CONSUMIDOR FINAL";
  info.IdentificacionComprador = "9999999999999";
  info.TotalSinImpuestos = "10.00";
  info.TotalDescuento = "0.00";
  info.TotalConImpuestos = {{.Codigo = "2", .CodigoPorcentaje = "4", .BaseImponible = "10.00", .Valor = "1.50",
                             .ValorDevolucionIva = ""}};
  info.ImporteTotal = "11.50";
  info.Moneda = "DOLAR";
  info.Pagos = {{.FormaPago = "01", .Total = "11.50", .Plazo = "", .UnidadTiempo = ""}};
  Detalle line;
  // The ampersand is there to be escaped: it must come out as "&amp;", while the accented letter
  // stays as plain UTF-8.
  line.Descripcion = "Pan & café";
  line.Cantidad = "1.000000";
  line.PrecioUnitario = "10.000000";
  line.Descuento = "0.00";
  line.PrecioTotalSinImpuesto = "10.00";
  line.Impuestos = {{.Codigo = "2", .CodigoPorcentaje = "4", .Tarifa = "15", .BaseImponible = "10.00", .Valor = "1.50"}};
  factura.Detalles = {line};
  return factura;
}

// Fixes the whole text: the declaration, then the elements with no line breaks or indentation
// between them. The tip was never set and still appears as an empty element, whereas unset product
// codes and the unset payment term are missing altogether.
TEST(MarshalFactura, ExactBytes) {
  Factura factura = SmallFactura();
  EXPECT_EQ(MarshalFactura(factura),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<factura id=\"comprobante\" version=\"1.1.0\">"
            "<infoTributaria><ambiente>1</ambiente><tipoEmision>1</tipoEmision>"
            "<razonSocial>Comercial Andina S.A.</razonSocial><ruc>1790012345001</ruc>"
            "<claveAcceso>1206202501179001234500110010020000000011234567811</claveAcceso><codDoc>01</codDoc>"
            "<estab>001</estab><ptoEmi>002</ptoEmi><secuencial>000000001</secuencial><dirMatriz>Quito</dirMatriz>"
            "</infoTributaria>"
            "<infoFactura><fechaEmision>12/06/2025</fechaEmision>"
            "<tipoIdentificacionComprador>07</tipoIdentificacionComprador>"
            "<razonSocialComprador>CONSUMIDOR FINAL</razonSocialComprador>"
            "<identificacionComprador>9999999999999</identificacionComprador>"
            "<totalSinImpuestos>10.00</totalSinImpuestos><totalDescuento>0.00</totalDescuento>"
            "<totalConImpuestos><totalImpuesto><codigo>2</codigo><codigoPorcentaje>4</codigoPorcentaje>"
            "<baseImponible>10.00</baseImponible><valor>1.50</valor></totalImpuesto></totalConImpuestos>"
            "<propina></propina><importeTotal>11.50</importeTotal><moneda>DOLAR</moneda>"
            "<pagos><pago><formaPago>01</formaPago><total>11.50</total></pago></pagos></infoFactura>"
            "<detalles><detalle><descripcion>Pan &amp; café</descripcion><cantidad>1.000000</cantidad>"
            "<precioUnitario>10.000000</precioUnitario><descuento>0.00</descuento>"
            "<precioTotalSinImpuesto>10.00</precioTotalSinImpuesto><impuestos><impuesto><codigo>2</codigo>"
            "<codigoPorcentaje>4</codigoPorcentaje><tarifa>15</tarifa><baseImponible>10.00</baseImponible>"
            "<valor>1.50</valor></impuesto></impuestos></detalle></detalles></factura>");
}

// The two attributes are treated differently. Any id, even "otro", is replaced by "comprobante",
// while a version is kept if there is one, so "2.1.0" survives and an empty one becomes "1.1.0".
TEST(MarshalFactura, IdIsAlwaysComprobanteAndVersionDefaultsOnlyWhenEmpty) {
  struct Case {
    const char* id;
    const char* version;
    const char* wantVersion;
  };
  const Case kCases[] = {{"", "", "1.1.0"}, {"otro", "", "1.1.0"}, {"comprobante", "2.1.0", "2.1.0"}};
  for (const auto& c : kCases) {
    Factura factura = SmallFactura();
    factura.ID = c.id;
    factura.Version = c.version;
    const std::string xml = MarshalFactura(factura);
    // The searched text runs from the tag name to the closing bracket, so it also fixes the order
    // of the attributes and rules out further ones.
    EXPECT_NE(xml.find(std::string("<factura id=\"comprobante\" version=\"") + c.wantVersion + "\">"),
              std::string::npos)
        << c.id << "/" << c.version;
    // The caller's record is brought in line too.
    EXPECT_EQ(factura.ID, "comprobante");
    EXPECT_EQ(factura.Version, c.wantVersion);
  }
}

// Empty values fall into two groups. The list of lines and the tip keep their element with nothing
// inside; the optional texts vanish together with their tags.
TEST(MarshalFactura, EmptyListsAndOmittedElements) {
  Factura factura = SmallFactura();
  factura.Detalles.clear();
  // Term and unit are judged one by one: an empty term is dropped while the unit beside it is
  // still written. Keeping the two together is left to the mapping.
  factura.InfoFactura.Pagos[0].Plazo = "";
  factura.InfoFactura.Pagos[0].UnidadTiempo = "dias";
  factura.InfoFactura.Propina = "";
  const std::string xml = MarshalFactura(factura);
  EXPECT_NE(xml.find("<detalles></detalles>"), std::string::npos);
  EXPECT_EQ(xml.find("<plazo>"), std::string::npos);
  EXPECT_NE(xml.find("<unidadTiempo>dias</unidadTiempo>"), std::string::npos);
  EXPECT_NE(xml.find("<propina></propina>"), std::string::npos);
  // Optional texts left empty, and the reimbursement block left absent, are not written.
  for (const char* absent : {"<nombreComercial>", "<dirEstablecimiento>", "<guiaRemision>", "<direccionComprador>",
                             "<placa>", "<reembolsos>", "<detallesAdicionales>", "<agenteRetencion>"}) {
    // The opening tag is enough to look for, as an element that is written at all must start with
    // it.
    EXPECT_EQ(xml.find(absent), std::string::npos) << absent;
  }
}

// Double quotes become the numeric form "&#34;" and not a named entity. A byte comparison with the
// golden documents depends on this choice.
TEST(MarshalFactura, EscapesNamesAndDescriptions) {
  Factura factura = SmallFactura();
  factura.InfoFactura.RazonSocialComprador = "Ferretería \"El Martillo\" & Cía.";
  const std::string xml = MarshalFactura(factura);
  EXPECT_NE(xml.find("<razonSocialComprador>Ferretería &#34;El Martillo&#34; &amp; Cía.</razonSocialComprador>"),
            std::string::npos);
  EXPECT_NE(xml.find("<descripcion>Pan &amp; café</descripcion>"), std::string::npos);
}

// Every element a record can carry, filled: the document still follows the schema's order.
TEST(MarshalFactura, EveryOptionalElementFilledStillMatchesTheSchema) {
  // Begins with the small invoice and fills in the rest, so a field added to the record later has
  // to be set here as well to be covered.
  Factura factura = SmallFactura();
  factura.InfoTributaria.NombreComercial = "Andina";
  factura.InfoTributaria.AgenteRetencion = "1";
  factura.InfoTributaria.ContribuyenteRimpe = "CONTRIBUYENTE RÉGIMEN RIMPE";
  auto& info = factura.InfoFactura;
  info.DirEstablecimiento = "Quito";
  info.ContribuyenteEspecial = "5368";
  info.ObligadoContabilidad = "SI";
  info.ComercioExterior = "EXPORTADOR";
  info.IncoTermFactura = "FOB";
  info.LugarIncoTerm = "Guayaquil";
  info.PaisOrigen = "593";
  info.PuertoEmbarque = "Guayaquil";
  info.PuertoDestino = "Miami";
  info.PaisDestino = "840";
  info.PaisAdquisicion = "593";
  info.GuiaRemision = "001-001-000000045";
  info.DireccionComprador = "S/N";
  // This field is written as codDocReembolso, the same element name that the reimbursed document
  // uses further down. The two get different values, "41" and "01", so that they can be told apart
  // in the text.
  info.CodDocReemb = "41";
  // The three reimbursement totals repeat the single reimbursed document below: 10.00 of base and
  // 1.50 of tax make 11.50.
  info.TotalComprobantesReembolso = "11.50";
  info.TotalBaseImponibleReembolso = "10.00";
  info.TotalImpuestoReembolso = "1.50";
  info.TotalConImpuestos[0].ValorDevolucionIva = "0.00";
  info.Propina = "0.00";
  info.Placa = "PBA-1234";
  // Replaces the whole payment, since a term and a unit go with a method other than "01".
  info.Pagos[0] = {.FormaPago = "20", .Total = "11.50", .Plazo = "30", .UnidadTiempo = "dias"};
  info.ValorRetIva = "0.00";
  info.ValorRetRenta = "0.00";
  factura.Detalles[0].CodigoPrincipal = "P-1";
  factura.Detalles[0].CodigoAuxiliar = "A-1";
  // The list is optional, so it has to be given a value before the block is written at all.
  factura.Detalles[0].DetallesAdicionales = std::vector<DetalleAdicional>{{.Nombre = "Color", .Valor = "Rojo & azul"}};
  ReembolsoDetalle reembolso;
  reembolso.TipoIdentificacionProveedorReembolso = "04";
  reembolso.IdentificacionProveedorReembolso = "0990000000001";
  reembolso.CodPaisPagoProveedorReembolso = "593";
  reembolso.TipoProveedorReembolso = "02";
  reembolso.CodDocReembolso = "01";
  reembolso.EstabDocReembolso = "001";
  reembolso.PtoEmiDocReembolso = "001";
  reembolso.SecuencialDocReembolso = "000000123";
  reembolso.FechaEmisionDocReembolso = "10/06/2025";
  reembolso.NumeroautorizacionDocReemb = "1006202501099000000000110010010000001231234567812";
  reembolso.DetalleImpuestos = {{.Codigo = "2", .CodigoPorcentaje = "4", .Tarifa = "15",
                                 .BaseImponibleReembolso = "10.00", .ImpuestoReembolso = "1.50"}};
  // Giving the optional list a value is what makes the block appear; a record without it writes no
  // reimbursement element.
  factura.Reembolsos = std::vector<ReembolsoDetalle>{reembolso};

  const std::string xml = MarshalFactura(factura);
  // Name and value of an additional detail are attributes, not child elements, and are escaped as
  // well. The element is closed by its own end tag instead of the short form.
  EXPECT_NE(xml.find("<detAdicional nombre=\"Color\" valor=\"Rojo &amp; azul\"></detAdicional>"), std::string::npos);
  // Looks for "41" to find the code of the invoice header, not that of the reimbursed document.
  EXPECT_NE(xml.find("<codDocReembolso>41</codDocReembolso>"), std::string::npos);
  // The fragments above don't show where an element stands. The schema does, because it prescribes
  // the sequence.
  EXPECT_TRUE(testing::MatchesSchema(xml, "factura_todos_los_campos_opcionales.xml",
                                     testing::SchemaDir() / "factura_V1.1.0.xsd"));
}

// Counterpart of the small invoice for credit notes. It names the document it changes by code,
// number and date, and carries a reason. The establishment address stays unset, which a later test
// relies on.
NotaCredito SmallNotaCredito() {
  NotaCredito nota;
  nota.InfoTributaria = SmallInfoTributaria("04");
  auto& info = nota.InfoNotaCredito;
  info.FechaEmision = "03/01/2026";
  info.TipoIdentificacionComprador = "04";
  info.RazonSocialComprador = "Cliente";
  info.IdentificacionComprador = "0991234567001";
  info.ObligadoContabilidad = "NO";
  info.CodDocModificado = "01";
  info.NumDocModificado = "001-002-000000123";
  info.FechaEmisionDocSustento = "28/12/2025";
  info.TotalSinImpuestos = "10.00";
  info.ValorModificacion = "11.50";
  info.Moneda = "DOLAR";
  info.TotalConImpuestos = {{.Codigo = "2", .CodigoPorcentaje = "4", .BaseImponible = "10.00", .Valor = "1.50",
                             .ValorDevolucionIva = ""}};
  info.Motivo = "Devolución";
  // Lines of a note have their own type, whose product code is an internal one, but they share the
  // tax entries' layout with the invoice lines.
  DetalleNC line;
  line.CodigoInterno = "P-1";
  line.Descripcion = "Pan";
  line.Cantidad = "1.000000";
  line.PrecioUnitario = "10.000000";
  line.Descuento = "0.00";
  line.PrecioTotalSinImpuesto = "10.00";
  line.Impuestos = {{.Codigo = "2", .CodigoPorcentaje = "4", .Tarifa = "15", .BaseImponible = "10.00", .Valor = "1.50"}};
  nota.Detalles = {line};
  return nota;
}

// Puts a line break into the reason to show that the writer doesn't clean text: it comes out as
// "&#xA;" and is not turned into a blank. Texts that should be cleaned have to be so before they
// get here.
TEST(MarshalNotaCredito, ExactBytes) {
  NotaCredito nota = SmallNotaCredito();
  nota.InfoNotaCredito.Motivo = "Error en el precio\nsegunda línea";
  // The default version is "1.0.0" here, unlike the invoice's "1.1.0". The reason comes last in
  // its block, after the tax totals.
  EXPECT_EQ(MarshalNotaCredito(nota),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<notaCredito id=\"comprobante\" version=\"1.0.0\">"
            "<infoTributaria><ambiente>1</ambiente><tipoEmision>1</tipoEmision>"
            "<razonSocial>Comercial Andina S.A.</razonSocial><ruc>1790012345001</ruc>"
            "<claveAcceso>1206202501179001234500110010020000000011234567811</claveAcceso><codDoc>04</codDoc>"
            "<estab>001</estab><ptoEmi>002</ptoEmi><secuencial>000000001</secuencial><dirMatriz>Quito</dirMatriz>"
            "</infoTributaria>"
            "<infoNotaCredito><fechaEmision>03/01/2026</fechaEmision>"
            "<tipoIdentificacionComprador>04</tipoIdentificacionComprador>"
            "<razonSocialComprador>Cliente</razonSocialComprador>"
            "<identificacionComprador>0991234567001</identificacionComprador>"
            "<obligadoContabilidad>NO</obligadoContabilidad><codDocModificado>01</codDocModificado>"
            "<numDocModificado>001-002-000000123</numDocModificado>"
            "<fechaEmisionDocSustento>28/12/2025</fechaEmisionDocSustento>"
            "<totalSinImpuestos>10.00</totalSinImpuestos><valorModificacion>11.50</valorModificacion>"
            "<moneda>DOLAR</moneda>"
            "<totalConImpuestos><totalImpuesto><codigo>2</codigo><codigoPorcentaje>4</codigoPorcentaje>"
            "<baseImponible>10.00</baseImponible><valor>1.50</valor></totalImpuesto></totalConImpuestos>"
            "<motivo>Error en el precio&#xA;segunda línea</motivo></infoNotaCredito>"
            "<detalles><detalle><codigoInterno>P-1</codigoInterno><descripcion>Pan</descripcion>"
            "<cantidad>1.000000</cantidad><precioUnitario>10.000000</precioUnitario><descuento>0.00</descuento>"
            "<precioTotalSinImpuesto>10.00</precioTotalSinImpuesto><impuestos><impuesto><codigo>2</codigo>"
            "<codigoPorcentaje>4</codigoPorcentaje><tarifa>15</tarifa><baseImponible>10.00</baseImponible>"
            "<valor>1.50</valor></impuesto></impuestos></detalle></detalles></notaCredito>");
}

TEST(MarshalNotaCredito, DefaultVersionAndEstablishmentAddress) {
  NotaCredito nota = SmallNotaCredito();
  // A foreign id is replaced, just as for invoices.
  nota.ID = "x";
  std::string xml = MarshalNotaCredito(nota);
  EXPECT_NE(xml.find("<notaCredito id=\"comprobante\" version=\"1.0.0\">"), std::string::npos);
  // The schema has no empty establishment address: it is left out until there is one.
  EXPECT_EQ(xml.find("<dirEstablecimiento>"), std::string::npos);
  // Shows that a note without the address is valid as it is, not merely that the tag is missing.
  EXPECT_TRUE(testing::MatchesSchema(xml, "nota_credito_sin_direccion_establecimiento.xml",
                                     testing::SchemaDir() / "NotaCredito_V1.0.0.xsd"));
  // The same record is written a second time with one field changed, so the address alone accounts
  // for the difference.
  nota.InfoNotaCredito.DirEstablecimiento = "Quito";
  xml = MarshalNotaCredito(nota);
  // Searching for both elements in one piece also fixes the position: the address follows the
  // issue date directly.
  EXPECT_NE(xml.find("<fechaEmision>03/01/2026</fechaEmision><dirEstablecimiento>Quito</dirEstablecimiento>"),
            std::string::npos);
}

}  // namespace
}  // namespace sorlen::sri
