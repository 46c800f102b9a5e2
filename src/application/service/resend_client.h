#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "base/error.h"

namespace sorlen::application::service {

inline constexpr const char* kResendBaseUrl = "https://api.resend.com";
inline constexpr std::chrono::seconds kResendTimeout{60};

struct EmailAttachment {
  std::string Filename;
  std::string Content;  // the file's bytes
};

struct EmailMessage {
  std::string From;
  std::string To;
  std::string Subject;
  std::string Html;
  std::vector<EmailAttachment> Attachments;
};

struct ResendOptions {
  std::string BaseUrl = kResendBaseUrl;
  std::chrono::milliseconds Timeout = kResendTimeout;  // the whole exchange
  std::string CaFile;                                  // empty: the system's trust store
};

// Resend's send-e-mail call over its HTTPS JSON API. Peers are verified; plain HTTP goes to
// loopback addresses only. The API key goes into the Authorization header and nowhere else:
// no error text carries it. Holds only its settings, so calls may run on several threads.
class ResendClient {
 public:
  // Blanks and single quotation marks around `api_key` are dropped; an empty key is sent as is.
  ResendClient(std::string api_key, ResendOptions options = {});

  // One POST to "<base>/emails". Errors, in Spanish with the outside words below them for the
  // log: a refused address (nothing sent); "no se pudo conectar con el servicio de correo ..."
  // (Network) when the service could not be reached; for a status outside 200-299 what it
  // means ("... rechazó la clave de acceso ...", PermissionDenied, for 401 and 403).
  base::Status Send(const EmailMessage& message) const;

 private:
  std::string api_key_;
  ResendOptions options_;
};

}  // namespace sorlen::application::service
