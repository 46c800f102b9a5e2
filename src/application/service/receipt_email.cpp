/*
 * Gathers the values an e-mail template needs, picks subject and template by receipt type, and
 * renders the body with mstch. A credit note adds two values read from its stored XML. Neither
 * unreadable XML nor a missing template stops the mail; a rendering exception is the one failure
 * that comes back as an error.
 */
#include "application/service/receipt_email.h"

#include <mstch/mstch.hpp>

#include <exception>

#include "sri/document_decoder.h"

namespace sorlen::application::service {

namespace {

constexpr const char* kCreditNoteType = "04";

// The fallback goes out as the HTML body too, so the trade name is escaped like any value.
constexpr const char* kFallbackBody = "Estimado cliente, adjunto su comprobante emitido por {{TradeName}}.";

}  // namespace

base::Result<ReceiptEmailContent> ComposeReceiptEmail(const domain::Issuer& issuer,
                                                      const domain::ElectronicReceipt& receipt, int year,
                                                      const TemplateSource& templates) {
  ReceiptEmailContent content;
  std::string_view template_name = kReceiptTemplate;
  content.Subject = "Comprobante Electrónico - " + issuer.TradeName;
  mstch::map values{
      {"TradeName", issuer.TradeName},
      {"ClientName", std::string("Cliente")},
      {"Year", year},
      {"HasLogo", false},
  };
  if (receipt.ReceiptType == kCreditNoteType) {
    content.Subject = "Nota de Crédito Electrónica - " + issuer.TradeName;
    template_name = kCreditNoteTemplate;
    // mstch renders a name missing from the map as empty text, so a failed read can simply leave
    // both values out.
    if (auto note = sri::UnmarshalNotaCredito(receipt.XMLContent)) {
      values.emplace("Motivo", note->InfoNotaCredito.Motivo);
      values.emplace("DocModificado", note->InfoNotaCredito.NumDocModificado);
    }
  }

  auto text = templates(template_name);
  try {
    // The fallback needs only TradeName, which is in the map for every receipt type.
    content.Html = mstch::render(text ? *text : kFallbackBody, values);
  } catch (const std::exception& e) {
    // mstch reports trouble by throwing; it is turned into a Result here because callers check for
    // an error value.
    return base::Wrap(base::Error(e.what()), "failed to execute template");
  }
  return content;
}

}  // namespace sorlen::application::service
