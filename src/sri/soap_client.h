#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "sri/client.h"

namespace sorlen::sri {

// The authority's offline web-service hosts.
inline constexpr const char* kSriTestBaseUrl = "https://celcer.sri.gob.ec";
inline constexpr const char* kSriProductionBaseUrl = "https://cel.sri.gob.ec";
inline constexpr const char* kReceptionPath = "/comprobantes-electronicos-ws/RecepcionComprobantesOffline";
inline constexpr const char* kAuthorizationPath = "/comprobantes-electronicos-ws/AutorizacionComprobantesOffline";

struct SoapClientOptions {
  std::string TestBaseUrl = kSriTestBaseUrl;
  std::string ProductionBaseUrl = kSriProductionBaseUrl;
  // A PEM file of trust anchors used instead of the system's store; empty: the system's.
  std::string CaFile;
};

// SOAP 1.1 over HTTPS to the reception and authorization services. Peers are verified
// (certificate and host name); plain HTTP goes to loopback addresses only. Holds no state
// but its settings, and makes a new HTTP client for every request, so calls may run on
// several threads at once. Nothing is retried.
class SoapClient final : public Client {
 public:
  // `timeout` bounds one whole exchange: connection, request and reading of the answer.
  explicit SoapClient(std::chrono::milliseconds timeout, SoapClientOptions options = {});

  // Errors: "error de conexión SRI: ...", "error decodificando recepción: ...",
  // "SRI SOAP FAULT: <faultstring>", "respuesta de recepción no reconocida".
  base::Result<RespuestaRecepcion> EnviarComprobante(const std::string& xmlFirmado, int environment) override;
  // Errors: "error conexión autorización: ...", "error decodificando respuesta SRI
  // (Autorización): <cause>. Body: <body>", "SRI SOAP FAULT: <faultstring>",
  // "respuesta de autorización no reconocida".
  base::Result<RespuestaAutorizacion> AutorizarComprobante(const std::string& claveAcceso, int environment) override;

  std::chrono::milliseconds Timeout() const { return timeout_; }

 private:
  std::string Url(int environment, const char* path) const;

  std::chrono::milliseconds timeout_;
  SoapClientOptions options_;
};

std::unique_ptr<SoapClient> NewSoapClient(std::chrono::milliseconds timeout, SoapClientOptions options = {});

// The request envelopes, exactly as sent.
std::string ReceptionEnvelope(std::string_view signed_document);
std::string AuthorizationEnvelope(std::string_view access_key);

}  // namespace sorlen::sri
