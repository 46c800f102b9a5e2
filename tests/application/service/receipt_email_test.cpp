/*
 * Checks how ComposeReceiptEmail turns an issuer, a receipt and a year into a subject and an HTML
 * body. The receipt type picks the template, and for a credit note the reason and the modified
 * document come from the receipt's XML. The helpers fill only the fields a test needs, and the
 * tests search the HTML for fragments rather than compare it whole. Unreadable XML or a missing
 * template must still give an email, not an error.
 */
#include "application/service/receipt_email.h"

#include <gtest/gtest.h>

#include <string>

#include "sri/marshal.h"

namespace sorlen::application::service {
namespace {

// Passed in rather than taken from the clock, so the footer's "© 2026" holds whenever the tests
// run.
constexpr int kYear = 2026;

domain::Issuer IssuerNamed(std::string trade_name) {
  domain::Issuer issuer;
  issuer.TradeName = std::move(trade_name);
  return issuer;
}

// The type digits inside the key, the ninth and tenth, are "04" for every receipt made here, so
// the "01" cases show that ReceiptType and not the key picks the template. Several tests leave xml
// out, the "04" row of the first table included, and composing must still succeed.
domain::ElectronicReceipt Receipt(std::string type, std::string xml = {}) {
  domain::ElectronicReceipt receipt;
  receipt.ReceiptType = std::move(type);
  receipt.AccessKey = "1706202604179001122300120010010000000451234567811";
  receipt.XMLContent = std::move(xml);
  return receipt;
}

// Uses the project's own writer, so the credit note tests also cover reading its output back.
// Fields not set here keep their defaults.
std::string CreditNoteXml(std::string motivo, std::string modified) {
  sri::NotaCredito note;
  note.InfoNotaCredito.Motivo = std::move(motivo);
  note.InfoNotaCredito.NumDocModificado = std::move(modified);
  return sri::MarshalNotaCredito(note);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ReceiptEmailTest, SubjectAndTemplateFollowTheReceiptType) {
  struct Case {
    const char* type;
    std::string trade_name;
    std::string subject;
    const char* title;
  };
  // Only "04" gets the credit note wording; "05" and an empty type fall back to the general one.
  // An empty trade name is no error and leaves the subject ending in " - ".
  const Case kCases[] = {
      {"01", "Café Andino", "Comprobante Electrónico - Café Andino", "<title>Comprobante Electrónico</title>"},
      {"01", "", "Comprobante Electrónico - ", "<title>Comprobante Electrónico</title>"},
      {"04", "Café Andino", "Nota de Crédito Electrónica - Café Andino", "<title>Nota de Crédito Electrónica</title>"},
      {"05", "Café Andino", "Comprobante Electrónico - Café Andino", "<title>Comprobante Electrónico</title>"},
      {"", "Café Andino", "Comprobante Electrónico - Café Andino", "<title>Comprobante Electrónico</title>"},
  };
  for (const auto& c : kCases) {
    auto email = ComposeReceiptEmail(IssuerNamed(c.trade_name), Receipt(c.type), kYear);
    ASSERT_TRUE(email) << c.type << ": " << email.error().Message();
    EXPECT_EQ(email->Subject, c.subject) << c.type;
    EXPECT_TRUE(Contains(email->Html, c.title)) << c.type;
  }
}

TEST(ReceiptEmailTest, ReceiptBodyShowsItsValues) {
  auto email = ComposeReceiptEmail(IssuerNamed("Café Andino"), Receipt("01"), kYear);
  ASSERT_TRUE(email) << email.error().Message();
  for (const std::string part :
       {"¡Gracias por tu confianza!", "Estimado/a <span", ">Cliente</span>,", "max-width:600px",
        "Este documento tiene validez tributaria autorizada por el SRI.",
        "© 2026 Café Andino. Todos los derechos reservados.", "Generado por <strong>Sorlen</strong>"}) {
    EXPECT_TRUE(Contains(email->Html, part)) << part;
  }
  EXPECT_FALSE(Contains(email->Html, "cid:logo"));  // no logo is ever attached
  // A remaining "{{" would be a template tag that was not filled in.
  EXPECT_FALSE(Contains(email->Html, "{{"));
}

TEST(ReceiptEmailTest, CreditNoteShowsReasonAndModifiedInvoice) {
  auto email = ComposeReceiptEmail(IssuerNamed("Café Andino"),
                                   Receipt("04", CreditNoteXml("Devolución total", "001-001-000000045")), kYear);
  ASSERT_TRUE(email) << email.error().Message();
  // The angle brackets tie a value to the whole text of its element, so stray text beside the
  // reason or the number would fail.
  for (const std::string part : {"Motivo de Anulación", ">Devolución total<", "Documento Modificado",
                                 ">Factura No. 001-001-000000045<",
                                 "Adjunto encontrará el XML y RIDE (PDF) autorizados por el SRI."}) {
    EXPECT_TRUE(Contains(email->Html, part)) << part;
  }

  // A document that does not read back leaves both places empty and still sends.
  auto unreadable = ComposeReceiptEmail(IssuerNamed("Café Andino"), Receipt("04", "<factura>"), kYear);
  ASSERT_TRUE(unreadable) << unreadable.error().Message();
  // The fixed label stays and the next tag follows it directly, with no number in between.
  EXPECT_TRUE(Contains(unreadable->Html, ">Factura No. <"));
  EXPECT_TRUE(Contains(unreadable->Html, "Motivo de Anulación"));
}

// Issuer and customer-entered values are text, never markup.
TEST(ReceiptEmailTest, ValuesAreEscaped) {
  const std::string hostile = "<script>alert('x')</script> & \"Hermanos\"";
  // The apostrophe and the slash are escaped as well as the usual characters, so the closing
  // script tag becomes "&lt;&#x2F;script&gt;".
  const std::string escaped = "&lt;script&gt;alert(&#39;x&#39;)&lt;&#x2F;script&gt; &amp; &quot;Hermanos&quot;";
  auto receipt = ComposeReceiptEmail(IssuerNamed(hostile), Receipt("01"), kYear);
  auto note = ComposeReceiptEmail(IssuerNamed(hostile), Receipt("04", CreditNoteXml(hostile, "<b>001</b>")), kYear);
  // The ASSERT in this loop also guards the checks after it, which dereference both results.
  for (const auto* email : {&receipt, &note}) {
    ASSERT_TRUE(*email) << (*email).error().Message();
    EXPECT_FALSE(Contains((*email)->Html, "<script>")) << (*email)->Html;
    EXPECT_FALSE(Contains((*email)->Html, "\"Hermanos\"")) << (*email)->Html;
    EXPECT_TRUE(Contains((*email)->Html, ">" + escaped + "</div>")) << (*email)->Html;
  }
  // This number travelled through XML, so it must be unescaped on reading and then escaped exactly
  // once; a second pass would give "&amp;lt;b&amp;gt;".
  EXPECT_TRUE(Contains(note->Html, "Factura No. &lt;b&gt;001&lt;&#x2F;b&gt;"));
  EXPECT_EQ(receipt->Subject, "Comprobante Electrónico - " + hostile);  // a subject is plain text
}

TEST(ReceiptEmailTest, MissingTemplateSendsOneSentence) {
  // Fails for every name, so both receipt types are pushed onto the fallback sentence.
  const TemplateSource missing = [](std::string_view name) -> base::Result<std::string> {
    return base::Fail("template not found: templates/" + std::string(name));
  };
  for (const char* type : {"01", "04"}) {
    auto email = ComposeReceiptEmail(IssuerNamed("Pan & <Café>"), Receipt(type), kYear, missing);
    ASSERT_TRUE(email) << type << ": " << email.error().Message();
    // The fallback does without the template but not without escaping: "Pan & <Café>" becomes "Pan
    // &amp; &lt;Café&gt;". A credit note gets the same general wording as an invoice.
    EXPECT_EQ(email->Html, "Estimado cliente, adjunto su comprobante emitido por Pan &amp; &lt;Café&gt;.") << type;
  }
}

TEST(ReceiptEmailTest, BuiltInTemplatesByName) {
  // Triple braces and "{{&" are the Mustache forms that insert a value unescaped. Banning them in
  // the template text extends the escaping rule to slots that ValuesAreEscaped does not try.
  for (const auto name : {kReceiptTemplate, kCreditNoteTemplate}) {
    auto text = ParseTemplate(name);
    ASSERT_TRUE(text) << name;
    EXPECT_TRUE(text->starts_with("<!DOCTYPE html>")) << name;
    EXPECT_FALSE(Contains(*text, "{{{")) << name << ": every value must be escaped";
    EXPECT_FALSE(Contains(*text, "{{&")) << name << ": every value must be escaped";
    EXPECT_FALSE(Contains(*text, "[[")) << name << ": a slot of the shared frame left unfilled";
  }
  auto unknown = ParseTemplate("other.html");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().Message(), "template not found: templates/other.html");
}

}  // namespace
}  // namespace sorlen::application::service
