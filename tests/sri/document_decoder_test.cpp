/*
 * Tests reading receipt XML back into the records it was written from. The first two tests map a
 * sale, marshal the record and require the decoded one to equal it, so a filled field that is
 * written but not read shows up here. A hand-written document then covers a signature, prefixes
 * and unknown elements, and the last test covers texts that must give an error instead of a
 * half-filled record.
 */
#include "sri/document_decoder.h"

#include <gtest/gtest.h>

#include "sri/credit_note_mapping.h"
#include "sri/invoice_mapping.h"
#include "sri/marshal.h"
#include "sri/sri_samples.h"

namespace sorlen::sri {
namespace {

using testing::Day;

TEST(UnmarshalFactura, ReadsBackWhatWasWritten) {
  auto sale = testing::CoffeeSale();
  sale.PlateNumber = "PBA-1234";
  auto customer = testing::RucCustomer();
  Factura written = MapTransactionToFactura(sale, testing::SampleIssuer(), customer,
                                            testing::SampleKey(sale.TransactionDate, "01", "000000001"), "000000001");
  // Optional parts are set by hand so that they take part in the comparison. The quotes must
  // survive escaping, and the one reimbursement with nothing filled in must come back as a list of
  // one, not as no list.
  written.Detalles[0].DetallesAdicionales = std::vector<DetalleAdicional>{{.Nombre = "Nota", .Valor = "a \"b\""}};
  written.Reembolsos = std::vector<ReembolsoDetalle>{{}};
  const auto read = UnmarshalFactura(MarshalFactura(written));
  // The message is built only when the check fails, so error() is not called on a result that
  // holds a record.
  ASSERT_TRUE(read.has_value()) << read.error().Message();
  EXPECT_EQ(*read, written);
}

TEST(UnmarshalNotaCredito, ReadsBackWhatWasWritten) {
  auto sale = testing::CoffeeSale();
  sale.ElectronicReceipt.emplace();
  sale.ElectronicReceipt->AccessKey = testing::SampleKey(sale.TransactionDate, "01", "000000123");
  // The ampersand in the reason must be escaped on writing and restored on reading.
  NotaCredito written = MapToNotaCredito(sale, testing::SampleIssuer(), testing::FinalConsumer(),
                                         testing::SampleKey(Day(2025, 6, 20), "04", "000000001"), "000000001",
                                         "Devolución & cambio", Day(2025, 6, 20));
  const auto read = UnmarshalNotaCredito(MarshalNotaCredito(written));
  ASSERT_TRUE(read.has_value()) << read.error().Message();
  EXPECT_EQ(*read, written);
}

// An authorized copy as the authority hands it back: a signature, prefixes, blanks
// between elements and elements the record does not hold.
TEST(UnmarshalFactura, SkipsTheSignatureAndMatchesLocalNames) {
  // The prefix stands on the root and on infoTributaria but not on infoFactura, and both must be
  // found. Two detalle elements must give two lines in document order, while otroCampo is passed
  // over without an error.
  const auto read = UnmarshalFactura(R"(<?xml version="1.0" encoding="UTF-8"?>
<fe:factura xmlns:fe="urn:ejemplo" id="comprobante" version="1.1.0">
  <fe:infoTributaria><fe:ambiente>2</fe:ambiente><fe:razonSocial>Comercial Andina S.A.</fe:razonSocial><fe:secuencial>000000077</fe:secuencial></fe:infoTributaria>
  <infoFactura><fechaEmision>12/06/2025</fechaEmision><totalConImpuestos><totalImpuesto><codigoPorcentaje>4</codigoPorcentaje><valor>1.50</valor></totalImpuesto></totalConImpuestos><importeTotal>11.50</importeTotal><otroCampo>x</otroCampo></infoFactura>
  <detalles><detalle><descripcion>Pan &amp; café</descripcion></detalle><detalle><descripcion>Té</descripcion></detalle></detalles>
  <infoAdicional><campoAdicional nombre="Email">a@b.ec</campoAdicional></infoAdicional>
  <ds:Signature xmlns:ds="http://www.w3.org/2000/09/xmldsig#" Id="Signature1"><ds:SignedInfo><ds:Reference URI="#comprobante"/></ds:SignedInfo><ds:SignatureValue>AAAA</ds:SignatureValue></ds:Signature>
</fe:factura>)");
  ASSERT_TRUE(read.has_value()) << read.error().Message();
  EXPECT_EQ(read->ID, "comprobante");
  EXPECT_EQ(read->Version, "1.1.0");
  EXPECT_EQ(read->InfoTributaria.Ambiente, "2");
  EXPECT_EQ(read->InfoTributaria.Secuencial, "000000077");
  EXPECT_EQ(read->InfoTributaria.Ruc, "");  // missing: left empty
  EXPECT_EQ(read->InfoFactura.FechaEmision, "12/06/2025");
  ASSERT_EQ(read->InfoFactura.TotalConImpuestos.size(), 1u);
  EXPECT_EQ(read->InfoFactura.TotalConImpuestos[0].Valor, "1.50");
  EXPECT_EQ(read->InfoFactura.ImporteTotal, "11.50");
  ASSERT_EQ(read->Detalles.size(), 2u);
  EXPECT_EQ(read->Detalles[0].Descripcion, "Pan & café");
  EXPECT_EQ(read->Detalles[1].Descripcion, "Té");
  // No such element in the text means no list at all, unlike the list of one empty entry in the
  // round trip.
  EXPECT_FALSE(read->Reembolsos.has_value());
}

TEST(UnmarshalDocuments, RefuseOtherRootsBrokenTextAndDoctype) {
  EXPECT_FALSE(UnmarshalFactura(R"(<notaCredito id="comprobante"/>)").has_value());
  EXPECT_FALSE(UnmarshalNotaCredito(R"(<factura id="comprobante"/>)").has_value());
  EXPECT_FALSE(UnmarshalFactura("").has_value());
  EXPECT_FALSE(UnmarshalFactura("<factura><infoTributaria></factura>").has_value());
  // The entity x names a local file, whose text would land in ruc if it were expanded. The error
  // must name DOCTYPE, which shows that the declaration itself is the ground for refusal.
  const auto doctype = UnmarshalFactura(
      R"(<!DOCTYPE factura [<!ENTITY x SYSTEM "file:///etc/hostname">]><factura><infoTributaria><ruc>&x;</ruc></infoTributaria></factura>)");
  ASSERT_FALSE(doctype.has_value());
  EXPECT_NE(doctype.error().Message().find("DOCTYPE"), std::string::npos) << doctype.error().Message();
}

}  // namespace
}  // namespace sorlen::sri
