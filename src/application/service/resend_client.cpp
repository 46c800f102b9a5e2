/*
 * Turns one EmailMessage into an HTTPS POST to the e-mail API and its outcome into a base::Status.
 * Send refuses a key with control characters, builds the URL and JSON body, posts them, and then
 * sorts the result into three paths: no answer, a 2xx status, or a refusal. A refusal passes
 * through DescribeRefusal, which extracts the service's words and has Clean strip the key from
 * them, and then Refusal, which puts a Spanish explanation on top. The object keeps only the
 * trimmed key and the options, so calls share nothing that changes.
 */
#include "application/service/resend_client.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

#include "brastell/crypto/digest.h"
#include "infrastructure/http/http_post.h"

namespace sorlen::application::service {

namespace {

constexpr const char* kUserAgent = "User-Agent: Sorlen/1.0";
constexpr std::string_view kAroundKey = " \t\r\n\v\f'";
constexpr std::size_t kMaxDetail = 300;

std::string TrimKey(std::string key) {
  // A key made up only of these characters has no first position and becomes empty; " 'abc'\n"
  // becomes "abc". Blanks or quotes inside the key stay.
  const std::size_t first = key.find_first_not_of(kAroundKey);
  if (first == std::string::npos) return {};
  return key.substr(first, key.find_last_not_of(kAroundKey) - first + 1);
}

// The cast matters where char is signed: the bytes of "ñ" would be negative there, compare below
// 0x20 and be taken for control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

std::string JoinUrl(std::string base, std::string_view path) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + std::string(path);
}

// The service's own words go into error texts and from there into log lines: one line, of
// bounded length, and never the key, should the service echo it.
std::string Clean(std::string text, const std::string& api_key) {
  // The key is replaced before the text is shortened, since a cut through the key would leave a
  // part that no longer matches. An empty key is skipped because find would match it at every
  // position.
  if (!api_key.empty()) {
    constexpr std::string_view kRedacted = "[redacted]";
    // The search resumes after the inserted mark, so a key that happens to occur within
    // "[redacted]" cannot make the loop run forever.
    for (std::size_t at = text.find(api_key); at != std::string::npos;
         at = text.find(api_key, at + kRedacted.size())) {
      text.replace(at, api_key.size(), kRedacted);
    }
  }
  std::replace_if(text.begin(), text.end(), IsControl, ' ');
  if (text.size() > kMaxDetail) {
    // text[cut] is the first byte dropped. When a two-byte character sits at 299 and 300, byte 300
    // is a continuation byte, so cut moves to 299 and the whole character goes. The result has at
    // most 303 bytes with the dots.
    std::size_t cut = kMaxDetail;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    text = text.substr(0, cut) + "...";
  }
  return text;
}

// Resend answers a refusal with {"statusCode": ..., "message": ..., "name": ...}.
std::string DescribeRefusal(long status, const std::string& body, const std::string& api_key) {
  const std::string code = "(HTTP " + std::to_string(status) + ")";
  // With exceptions off, a body that is not JSON, such as a proxy's HTML page, gives a discarded
  // value that is no object, and the general sentence below is used.
  const auto answer = nlohmann::json::parse(body, nullptr, false);
  if (answer.is_object()) {
    for (const char* field : {"message", "name"}) {
      const auto found = answer.find(field);
      // The type is checked before get_ref, which throws on anything but a string. An empty
      // "message" falls through to "name".
      if (found != answer.end() && found->is_string() && !found->get_ref<const std::string&>().empty()) {
        return Clean(found->get<std::string>(), api_key) + " " + code;
      }
    }
  }
  return "the e-mail service refused the request without an error message " + code;
}

// The service's refusal in a person's words; its own words and the status stay below, for the log.
base::Error Refusal(long status, const std::string& detail) {
  if (status == 401 || status == 403) {
    return base::Explain(detail, "el servicio de correo rechazó la clave de acceso configurada (email.api_key)",
                         base::ErrorKind::PermissionDenied);
  }
  if (status == 429) {
    return base::Explain(detail, "el servicio de correo recibió demasiados envíos; intente de nuevo en unos minutos");
  }
  if (status >= 500) {
    return base::Explain(detail, "el servicio de correo no está disponible en este momento; intente más tarde");
  }
  // Takes every status not matched above, for example 400 or 422, and also a 3xx that reaches this
  // point.
  return base::Explain(detail, "el servicio de correo rechazó el mensaje (revise la dirección del remitente y del "
                               "destinatario)",
                       base::ErrorKind::InvalidInput);
}

// Attachment contents go as Base64, the API's documented form.
std::string EmailRequestBody(const EmailMessage& message) {
  nlohmann::ordered_json attachments = nlohmann::ordered_json::array();
  for (const auto& attachment : message.Attachments) {
    attachments.push_back(
        {{"filename", attachment.Filename}, {"content", brastell::crypto::Base64Encode(attachment.Content)}});
  }
  // A braced list of pairs that each start with a string becomes a JSON object. The recipient is
  // wrapped with array() explicitly so that "to" stays a list with a single entry.
  const nlohmann::ordered_json body = {
      {"from", message.From},
      {"to", nlohmann::ordered_json::array({message.To})},
      {"subject", message.Subject},
      {"html", message.Html},
      {"attachments", std::move(attachments)},
  };
  // Text that is not UTF-8 goes out with replacement characters rather than failing the send.
  return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

ResendClient::ResendClient(std::string api_key, ResendOptions options)
    : api_key_(TrimKey(std::move(api_key))), options_(std::move(options)) {}

base::Status ResendClient::Send(const EmailMessage& message) const {
  // A line break in the key would write further header lines of its own.
  if (std::any_of(api_key_.begin(), api_key_.end(), IsControl)) {
    return base::Fail("la clave de acceso del servicio de correo (email.api_key) tiene caracteres no permitidos",
                      base::ErrorKind::InvalidInput);
  }
  // The fields are filled by position, so this order must follow the declaration of
  // HttpPostRequest.
  infrastructure::http::HttpPostRequest request{
      JoinUrl(options_.BaseUrl, "emails"),
      "application/json",
      EmailRequestBody(message),
      options_.Timeout,
      options_.CaFile,
      {"Accept: application/json", "Authorization: Bearer " + api_key_, kUserAgent},
  };
  auto response = infrastructure::http::HttpPost(request);
  if (!response) {
    // Only transport failures get the "could not connect" text and the Network kind; other errors
    // go back unchanged, so they are not mistaken for a lost connection.
    if (!infrastructure::http::IsTransportFailure(response.error())) return base::Fail(response.error());
    return base::Fail(base::Error::WrapAs(
        std::move(response.error()),
        "no se pudo conectar con el servicio de correo (sin internet o servicio no disponible)",
        base::ErrorKind::Network));
  }
  if (response->Status >= 200 && response->Status < 300) return {};
  return base::Fail(Refusal(response->Status, DescribeRefusal(response->Status, response->Body, api_key_)));
}

}  // namespace sorlen::application::service
