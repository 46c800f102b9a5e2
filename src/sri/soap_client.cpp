/*
 * Talks to the authority's reception and authorization services. Each call builds an envelope,
 * posts it through Exchange, decodes the body and returns the part that belongs to its service.
 * Failures are told apart by stage: transport, decoding, a SOAP fault, or an answer that decodes
 * but lacks the expected part. The two calls share only the settings, which neither changes.
 */
#include "sri/soap_client.h"

#include <cstdio>

#include "brastell/crypto/digest.h"
#include "infrastructure/http/http_post.h"
#include "sri/soap_response.h"

namespace sorlen::sri {

namespace {

constexpr const char* kContentType = "text/xml; charset=UTF-8";
// Each service has its own namespace, bound to the `ec` prefix in the envelope. Only the operation
// element carries the prefix; the field inside it has none.
constexpr const char* kReceptionNamespace = "http://ec.gob.sri.ws.recepcion";
constexpr const char* kAuthorizationNamespace = "http://ec.gob.sri.ws.autorizacion";

// The value goes in as it is, without escaping, so it must be free of characters such as "<" and
// "&". Base64 text meets this by its alphabet.
std::string Envelope(const char* service_namespace, const std::string& operation, const std::string& field,
                     std::string_view value) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + "<soapenv:Envelope xmlns:soapenv=\"" +
         std::string(kSoapEnvelopeNamespace) + "\" xmlns:ec=\"" + service_namespace + "\">\n" +
         "   <soapenv:Header/>\n"
         "   <soapenv:Body>\n"
         "      <ec:" + operation + ">\n"
         "         <" + field + ">" + std::string(value) + "</" + field + ">\n"
         "      </ec:" + operation + ">\n"
         "   </soapenv:Body>\n"
         "</soapenv:Envelope>";
}

// Sends the envelope; a refused request comes back unchanged, a transport failure behind
// `transport_context`.
base::Result<std::string> Exchange(const std::string& url, std::string envelope, std::chrono::milliseconds timeout,
                                   const std::string& ca_file, std::string_view transport_context) {
  auto response = infrastructure::http::HttpPost({url, kContentType, std::move(envelope), timeout, ca_file});
  if (!response) {
    // Only transport failures get the caller's context in front; other errors keep their own
    // message, so callers see them without a prefix.
    if (infrastructure::http::IsTransportFailure(response.error())) {
      return base::Wrap(response.error(), transport_context);
    }
    return base::Fail(response.error());
  }
  return std::move(response->Body);
}

}  // namespace

// The signed document is itself XML. Base64 carries it as plain text inside the element and keeps
// its bytes unchanged, which its signature depends on.
std::string ReceptionEnvelope(std::string_view signed_document) {
  return Envelope(kReceptionNamespace, "validarComprobante", "xml", brastell::crypto::Base64Encode(signed_document));
}

std::string AuthorizationEnvelope(std::string_view access_key) {
  return Envelope(kAuthorizationNamespace, "autorizacionComprobante", "claveAccesoComprobante", access_key);
}

SoapClient::SoapClient(std::chrono::milliseconds timeout, SoapClientOptions options)
    : timeout_(timeout), options_(std::move(options)) {}

// Environment 2 selects production and every other number the test host. The base URL must not end
// in a slash, because the path begins with one.
std::string SoapClient::Url(int environment, const char* path) const {
  return (environment == 2 ? options_.ProductionBaseUrl : options_.TestBaseUrl) + path;
}

base::Result<RespuestaRecepcion> SoapClient::EnviarComprobante(const std::string& xmlFirmado, int environment) {
  auto body = Exchange(Url(environment, kReceptionPath), ReceptionEnvelope(xmlFirmado), timeout_, options_.CaFile,
                       "error de conexión SRI");
  if (!body) return base::Fail(body.error());
  auto decoded = DecodeSOAPResponse(*body);
  if (!decoded) return base::Wrap(decoded.error(), "error decodificando recepción");
  // A fault is looked at before the answer, so a response that carried both would be reported as a
  // fault.
  if (decoded->Fault) return base::Fail("SRI SOAP FAULT: " + decoded->Fault->String);
  // The answer is moved out of the decoded response, which isn't used again.
  if (decoded->ValidarResponse) return std::move(*decoded->ValidarResponse);
  return base::Fail("respuesta de recepción no reconocida");
}

base::Result<RespuestaAutorizacion> SoapClient::AutorizarComprobante(const std::string& claveAcceso,
                                                                     int environment) {
  auto body = Exchange(Url(environment, kAuthorizationPath), AuthorizationEnvelope(claveAcceso), timeout_,
                       options_.CaFile, "error conexión autorización");
  if (!body) return base::Fail(body.error());
  // One write, so lines of concurrent calls do not interleave.
  const std::string raw = "[SOAP-RAW] Respuesta de Autorización para Clave " + claveAcceso + ":\n" + *body + "\n";
  // Written before decoding, so a body that can't be decoded appears in the output too. The length
  // is passed explicitly, so a zero byte in the body doesn't cut the text short.
  std::fwrite(raw.data(), 1, raw.size(), stdout);
  std::fflush(stdout);
  auto decoded = DecodeSOAPResponse(*body);
  if (!decoded) {
    // Wrap puts its words before the cause, but here the body must follow it, so the message is
    // put together by hand and the cause attached with WrapAs.
    std::string message = "error decodificando respuesta SRI (Autorización): " + decoded.error().Message() +
                          ". Body: " + *body;
    return base::Fail(base::Error::WrapAs(decoded.error(), std::move(message)));
  }
  if (decoded->Fault) return base::Fail("SRI SOAP FAULT: " + decoded->Fault->String);
  if (decoded->AutorizacionResponse) return std::move(*decoded->AutorizacionResponse);
  // Reached when the body decodes without a fault but holds no authorization part, for instance
  // when it is a reception answer.
  return base::Fail("respuesta de autorización no reconocida");
}

std::unique_ptr<SoapClient> NewSoapClient(std::chrono::milliseconds timeout, SoapClientOptions options) {
  return std::make_unique<SoapClient>(timeout, std::move(options));
}

}  // namespace sorlen::sri
