/*
 * Translates the tax authority's answers into what is stored on a receipt and what error, if any,
 * ends the call. The three reception functions take the same path: anything but a return counts as
 * received, a return for a key already held counts as in processing, and other returns are
 * refused. They differ in their texts and in how they treat a return without messages. The code
 * keeps no state and writes nothing itself; callers apply the ReceptionOutcome.
 */
#include "application/service/sri_answer_rules.h"

#include <algorithm>

#include "domain/codes.h"
#include "sri/authorization_date.h"

namespace sorlen::application::service {

namespace {

constexpr std::string_view kDevuelta = "DEVUELTA";

// The first message of the first entry of a return.
const sri::MensajeSRI* FirstMessage(const sri::RespuestaRecepcion& answer) {
  // The pointer refers into `answer` and is valid only while that object lives unchanged; null
  // stands for a return without an entry or without messages in the first one.
  if (answer.Comprobantes.empty() || answer.Comprobantes.front().Mensajes.empty()) return nullptr;
  return &answer.Comprobantes.front().Mensajes.front();
}

// The authority's codes for a key it has already received.
bool AlreadyReceived(std::string_view identifier) { return identifier == "43" || identifier == "70"; }

std::string Upper(std::string text) {
  // Changes ASCII letters only, so the bytes of accented UTF-8 characters pass through intact.
  std::ranges::transform(text, text.begin(),
                         [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return text;
}

// Leaves Refusal empty, which lets the call go on; the refusing branches fill it in afterwards.
ReceptionOutcome Store(std::string_view status, std::string message) {
  return {std::string(status), std::move(message), std::nullopt};
}

}  // namespace

ReceptionOutcome InvoiceReception(const sri::RespuestaRecepcion& answer) {
  if (answer.Estado != kDevuelta) return Store(domain::kStatusRecibida, "Enviado a SRI");
  const auto* first = FirstMessage(answer);
  // An empty outcome has neither Status nor Refusal: the row stays as it is and the call
  // continues.
  if (first == nullptr) return {};
  if (AlreadyReceived(first->Identificador)) return Store(domain::kStatusEnProceso, "SRI: " + first->Mensaje);
  auto refused = Store(domain::kStatusDevuelta, first->Mensaje);
  // The row stores the bare message while the error adds the identifier: "12" with "Texto" stores
  // "Texto" and fails with "comprobante devuelto (12): Texto".
  refused.Refusal = "comprobante devuelto (" + first->Identificador + "): " + first->Mensaje;
  return refused;
}

ReceptionOutcome CreditNoteReception(const sri::RespuestaRecepcion& answer) {
  if (answer.Estado != kDevuelta) return Store(domain::kStatusRecibida, "Enviado a SRI");
  const auto* first = FirstMessage(answer);
  // Unlike the other two functions, a return without messages is not ignored here: it gets this
  // substitute text and ends as a refusal.
  const std::string message = first != nullptr ? first->Mensaje : "Devuelta";
  // The text is searched as well, so a return with another identifier whose message reads "Clave
  // en procesamiento" still counts as in processing.
  if ((first != nullptr && AlreadyReceived(first->Identificador)) ||
      Upper(message).find("PROCESAMIENTO") != std::string::npos) {
    return Store(domain::kStatusEnProceso, "SRI reporta procesamiento previo");
  }
  auto refused = Store(domain::kStatusDevuelta, message);
  refused.Refusal = "SRI devolvió la NC: " + message;
  return refused;
}

ReceptionOutcome ResendReception(const sri::RespuestaRecepcion& answer) {
  if (answer.Estado != kDevuelta) return Store(domain::kStatusRecibida, "Recibido por SRI");
  const auto* first = FirstMessage(answer);
  if (first == nullptr) return {};
  if (AlreadyReceived(first->Identificador)) return Store(domain::kStatusEnProceso, "SRI: Recibida previamente");
  auto refused = Store(domain::kStatusDevuelta, first->Mensaje);
  // The identifier is left out here, unlike in InvoiceReception.
  refused.Refusal = "recepción fallida: " + first->Mensaje;
  return refused;
}

bool IsRefusedVerdict(std::string_view estado) {
  return estado == domain::kStatusRechazado || estado == domain::kStatusNoAutorizado;
}

std::string RefusalMessage(const sri::Autorizacion& authorization) {
  if (authorization.Mensajes.empty()) return "Rechazado";
  // Only the first message is reported, for example "[12] Texto: detalle"; later ones do not
  // appear.
  const auto& first = authorization.Mensajes.front();
  return "[" + first.Identificador + "] " + first.Mensaje + ": " + first.InformacionAdicional;
}

std::optional<base::Timestamp> AuthorizationInstant(const sri::Autorizacion& authorization) {
  return sri::ParseFechaAutorizacion(authorization.FechaAutorizacion);
}

}  // namespace sorlen::application::service
