/*
 * Builds the HTML of the two mails from one shared frame and looks it up by file name. Filling
 * happens in two stages: the [[...]] slots are replaced here, once per program run, while the
 * {{...}} tags stay in the text for whoever renders the mail. That renderer has to supply
 * TradeName, ClientName, Year and HasLogo for both mails, and when HasLogo is set the message
 * needs an inline image with the content ID "logo".
 */
#include "application/service/email_templates.h"

#include <map>
#include <utility>

namespace sorlen::application::service {

namespace {

// Inline styles only: mail programs drop <style> blocks and outside sheets. Both mails share
// this frame; the [[...]] slots take each mail's own parts before any value is rendered.
constexpr std::string_view kFrame = R"html(<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="UTF-8">
<meta name="viewport" content="width=device-width, initial-scale=1.0">
<title>[[title]]</title>
</head>
<body style="margin:0;padding:0;background-color:#121212;font-family:Arial,Helvetica,sans-serif;color:#e0e0e0;">
<table role="presentation" width="100%" cellpadding="0" cellspacing="0" style="background-color:#121212;padding:32px 12px;">
<tr><td align="center">
<table role="presentation" width="100%" cellpadding="0" cellspacing="0" style="max-width:600px;background-color:#1e1e1e;border-radius:12px;border-top:4px solid [[accent]];">
<tr><td style="padding:32px 32px 8px 32px;text-align:center;">
{{#HasLogo}}<img src="cid:logo" alt="Logo" style="max-width:160px;max-height:80px;margin-bottom:16px;"><br>{{/HasLogo}}
<div style="font-size:26px;font-weight:bold;color:#ffffff;">{{TradeName}}</div>
</td></tr>
<tr><td style="padding:16px 32px 32px 32px;">
<h1 style="margin:0 0 16px 0;font-size:22px;color:[[accent]];">[[heading]]</h1>
<p style="margin:0 0 16px 0;font-size:15px;line-height:1.6;">Estimado/a <span style="color:[[accent]];font-weight:bold;">{{ClientName}}</span>,</p>
[[message]]<hr style="border:none;border-top:1px solid #333333;margin:0 0 16px 0;">
<p style="margin:0;font-size:13px;color:#9e9e9e;">Este documento tiene validez tributaria autorizada por el SRI.</p>
</td></tr>
</table>
<table role="presentation" width="100%" cellpadding="0" cellspacing="0" style="max-width:600px;">
<tr><td style="padding:20px 12px;text-align:center;font-size:12px;color:#757575;line-height:1.6;">
© {{Year}} {{TradeName}}. Todos los derechos reservados.<br>
Generado por <strong>Sorlen</strong>
</td></tr>
</table>
</td></tr>
</table>
</body>
</html>
)html";

// What distinguishes one mail from the other. The views point at string literals, so they stay
// valid for the whole run.
struct MailParts {
  std::string_view title;
  std::string_view accent;
  std::string_view heading;
  std::string_view message;  // whole lines, each ending in a line feed
};

// The message uses no tags of its own, so this mail needs only the values named in the frame.
constexpr MailParts kReceiptParts{
    .title = "Comprobante Electrónico",
    .accent = "#22c55e",
    .heading = "¡Gracias por tu confianza!",
    .message = R"html(<p style="margin:0 0 16px 0;font-size:15px;line-height:1.6;">Adjunto a este correo encontrará el comprobante electrónico (factura y XML) correspondiente a su transacción reciente.</p>
<p style="margin:0 0 24px 0;font-size:15px;line-height:1.6;">Agradecemos su preferencia. Si tiene alguna pregunta sobre este comprobante, no dude en responder a este correo.</p>
)html",
};

// Besides the frame's values, this message needs Motivo and DocModificado when it is rendered. Its
// red is written out in the box's border because an [[accent]] slot inside a message would not be
// filled.
constexpr MailParts kCreditNoteParts{
    .title = "Nota de Crédito Electrónica",
    .accent = "#ef4444",
    .heading = "Nota de Crédito Electrónica",
    .message = R"html(<p style="margin:0 0 16px 0;font-size:15px;line-height:1.6;">Le informamos que se ha emitido una nota de crédito a su favor para anular o corregir un comprobante emitido anteriormente.</p>
<table role="presentation" width="100%" cellpadding="0" cellspacing="0" style="background-color:#2a1a1a;border-left:4px solid #ef4444;border-radius:6px;margin:0 0 16px 0;">
<tr><td style="padding:16px;">
<div style="font-size:12px;color:#9e9e9e;text-transform:uppercase;">Motivo de Anulación</div>
<div style="font-size:15px;color:#ffffff;margin:4px 0 12px 0;">{{Motivo}}</div>
<div style="font-size:12px;color:#9e9e9e;text-transform:uppercase;">Documento Modificado</div>
<div style="font-size:15px;color:#ffffff;margin-top:4px;">Factura No. {{DocModificado}}</div>
</td></tr>
</table>
<p style="margin:0 0 24px 0;font-size:15px;line-height:1.6;">Adjunto encontrará el XML y RIDE (PDF) autorizados por el SRI.</p>
)html",
};

// Returns a copy of the frame with each slot replaced by this mail's part, wherever the slot
// occurs; the accent colour, for one, appears three times.
std::string FillFrame(const MailParts& parts) {
  // The order matters: the message goes in last, after the passes for the other slots are over, so
  // slot names written inside it would reach the reader as they stand.
  const std::pair<std::string_view, std::string_view> slots[] = {
      {"[[title]]", parts.title},
      {"[[accent]]", parts.accent},
      {"[[heading]]", parts.heading},
      {"[[message]]", parts.message},
  };
  std::string html(kFrame);
  for (const auto& [slot, text] : slots) {
    // The search resumes behind the inserted text, not at its start, so a part that contained its
    // own slot name could not make the loop run forever.
    for (auto at = html.find(slot); at != std::string::npos; at = html.find(slot, at + text.size())) {
      html.replace(at, slot.size(), text);
    }
  }
  return html;
}

}  // namespace

base::Result<std::string> ParseTemplate(std::string_view name) {
  // Declared before the map because the map's initializer uses it, and function statics are
  // initialized in the order in which control reaches them.
  static const std::string kFolder = "templates/";
  // Filled on the first call and only read afterwards. The language makes that first
  // initialization happen once even when several threads arrive together, so look-ups need no
  // lock.
  static const std::map<std::string, std::string> kTemplates = {
      {kFolder + std::string(kReceiptTemplate), FillFrame(kReceiptParts)},
      {kFolder + std::string(kCreditNoteTemplate), FillFrame(kCreditNoteParts)},
  };
  const std::string path = kFolder + std::string(name);
  const auto found = kTemplates.find(path);
  // The error text carries the folder as well: asking for "x.html" reports "template not found:
  // templates/x.html".
  if (found == kTemplates.end()) return base::Fail("template not found: " + path, base::ErrorKind::NotFound);
  return found->second;
}

}  // namespace sorlen::application::service
