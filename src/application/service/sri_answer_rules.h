#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "sri/answers.h"

namespace sorlen::application::service {

// What a reception answer does to a receipt row.
struct ReceptionOutcome {
  std::optional<std::string> Status;   // nothing: the row keeps its status
  std::string Message;                 // stored with Status
  std::optional<std::string> Refusal;  // the error that ends the call; nothing: it goes on
};

// The answer to an invoice's first sending: "RECIBIDA" ("Enviado a SRI"); a return with
// identifier "43" or "70" is already in processing ("EN PROCESO", "SRI: <message>"); any
// other return is "DEVUELTA" and refused as "comprobante devuelto (<id>): <message>"; a
// return without messages changes nothing.
ReceptionOutcome InvoiceReception(const sri::RespuestaRecepcion& answer);

// The answer to a credit note's sending: a return (its first message, else "Devuelta") is
// already in processing when its identifier is "43" or "70" or its text holds
// "PROCESAMIENTO" in any letter case ("EN PROCESO", "SRI reporta procesamiento previo");
// otherwise "DEVUELTA", refused as "SRI devolvió la NC: <message>". Anything else is
// "RECIBIDA" ("Enviado a SRI").
ReceptionOutcome CreditNoteReception(const sri::RespuestaRecepcion& answer);

// The answer to a synchronisation's sending again: "RECIBIDA" ("Recibido por SRI"); a
// return with "43" or "70" is "EN PROCESO" ("SRI: Recibida previamente"); another return
// is "DEVUELTA", refused as "recepción fallida: <message>"; a return without messages
// changes nothing.
ReceptionOutcome ResendReception(const sri::RespuestaRecepcion& answer);

// True for the verdicts that refuse a document.
bool IsRefusedVerdict(std::string_view estado);

// "[<identificador>] <mensaje>: <informacionAdicional>" of the first message, or "Rechazado".
std::string RefusalMessage(const sri::Autorizacion& authorization);

// The instant of `fechaAutorizacion`; nothing when it does not read as RFC 3339, so a
// garbled date is never stored as one.
std::optional<base::Timestamp> AuthorizationInstant(const sri::Autorizacion& authorization);

}  // namespace sorlen::application::service
