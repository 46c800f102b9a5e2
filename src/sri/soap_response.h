#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "sri/answers.h"

namespace sorlen::sri {

inline constexpr std::string_view kSoapEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

struct SOAPFault {
  std::string Code;    // faultcode
  std::string String;  // faultstring
};

// What the body of a SOAP answer held; each part is absent unless its element was there.
struct SOAPResponseBody {
  std::optional<RespuestaRecepcion> ValidarResponse;        // validarComprobanteResponse
  std::optional<RespuestaAutorizacion> AutorizacionResponse;  // autorizacionComprobanteResponse
  std::optional<SOAPFault> Fault;
};

// Decodes an answer of the reception or authorization service. The root must be a SOAP 1.1
// `Envelope`; elements below it match by local name and unknown ones are skipped. The
// text is outside XML: no network, no entities, and a DOCTYPE is refused. What the answer
// says (even a fault) is no error here: judging it is the caller's work.
base::Result<SOAPResponseBody> DecodeSOAPResponse(std::string_view body);

}  // namespace sorlen::sri
