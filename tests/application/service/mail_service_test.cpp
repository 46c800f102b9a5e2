/*
 * Drives the mail service against a fake HTTP server in the test process, checking both the
 * request that goes out and the error that comes back. The fixture writes an XML and a PDF to a
 * temporary directory, its helpers build the configuration and options that point the service at
 * the fake, and Send passes the files on. Tests then read the requests the fake recorded: a count
 * of one proves a single attempt, an empty list proves the refusal came before anything was sent.
 * Errors are read at two levels, the Spanish message for the user and the cause chain for the log,
 * and neither may contain the API key.
 */
#include "application/service/mail_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_http_server.h"
#include "support/test_env.h"
#include "support/tls_certificate.h"

namespace sorlen::application::service {
namespace {

using namespace std::chrono_literals;
using sorlen::testing::FakeHttpServer;

constexpr const char* kApiKey = "re_T0pSecret_9f8e7d6c5b4a";
constexpr const char* kAccessKey = "1706202601179001122300110010010000000451234567815";
constexpr const char* kRecipient = "cliente@correo.ec";

// Shifts 6 bits in per character and takes a byte out whenever 8 or more are waiting. For "TQ==",
// T is 19 and Q is 16, so bits is 1232 with count 12; 1232 >> 4 gives 77, 'M', and the 4 bits left
// over are padding. Input must be unbroken base64: a line break is not in the alphabet and would
// garble the bytes.
std::string Base64Decode(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<unsigned>(kAlphabet.find(c));
    // The condition adds 6 to count before the body runs, and the shift uses count already reduced
    // by 8. Bits already consumed stay in the upper part of the variable, so the mask is needed to
    // keep just the new byte.
    if ((count += 6) >= 8) bytes += static_cast<char>((bits >> (count -= 8)) & 0xFF);
  }
  return bytes;
}

// The lambda copies its arguments because the server calls it after this function has returned.
// The third field of the reply stays false here; the timeout test sets it to true to leave a
// request unanswered.
FakeHttpServer::Handler Answer(int status, std::string body, std::string type = "application/json") {
  return [=](const FakeHttpServer::Request&) { return FakeHttpServer::Reply{status, body, false, type}; };
}

// No link of an error chain may carry the key.
void ExpectNoKey(const base::Error& error, const std::string& key = kApiKey) {
  for (const base::Error* e = &error; e != nullptr; e = e->Cause()) {
    EXPECT_EQ(e->Message().find(key), std::string::npos) << e->Message();
  }
}

// The header's value as received, or nothing when absent.
std::optional<std::string> Header(const FakeHttpServer::Request& request, const std::string& name) {
  // The added line breaks let the first header match like the others and give the last one an end.
  // The name is compared with its exact case.
  const std::string lines = "\r\n" + request.Headers + "\r\n";
  const std::size_t at = lines.find("\r\n" + name + ":");
  if (at == std::string::npos) return std::nullopt;
  // Skips the two characters of the line break, the name and the colon. Only leading spaces are
  // dropped afterwards: the empty-key case expects "Bearer " with its trailing space.
  std::size_t start = at + name.size() + 3;
  while (start < lines.size() && lines[start] == ' ') ++start;
  return lines.substr(start, lines.find("\r\n", start) - start);
}

class MailServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 768 bytes, so zero bytes and line breaks are included: an attachment read as text or cut at
    // a zero byte would not compare equal after decoding.
    for (int i = 0; i < 3 * 256; ++i) pdf_bytes_ += static_cast<char>(i % 256);  // every byte value
    sorlen::testing::WriteFile(XmlPath(), xml_bytes_);
    sorlen::testing::WriteFile(PdfPath(), pdf_bytes_);
    // Holds the characters that HTML must escape, plus a non-ASCII letter, so the subject and the
    // HTML body have to treat the same name differently.
    issuer_.TradeName = "Café <Andino> & \"Hijos\"";
    receipt_.ReceiptType = "01";
    receipt_.AccessKey = kAccessKey;
  }

  std::string XmlPath() const { return (dir_.Path() / "factura-1.xml").string(); }
  std::string PdfPath() const { return (dir_.Path() / "ride-1.pdf").string(); }

  static config::Config Config(std::string api_key = kApiKey, std::string from = "Café Andino <ventas@cafe.ec>") {
    config::Config config;
    config.Email.APIKey = std::move(api_key);
    config.Email.From = std::move(from);
    return config;
  }

  // The empty third field is the certificate to trust; only the HTTPS test fills it in.
  static ResendOptions Options(const std::string& base_url, std::chrono::milliseconds timeout = 5s) {
    return {base_url, timeout, ""};
  }

  base::Status Send(MailServiceImpl& service) {
    return service.SendReceipt(issuer_, kRecipient, receipt_, XmlPath(), PdfPath());
  }

  sorlen::testing::TempDir dir_;
  std::string xml_bytes_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><factura id=\"comprobante\">Ñ</factura>";
  std::string pdf_bytes_;
  domain::Issuer issuer_;
  domain::ElectronicReceipt receipt_;
};

TEST_F(MailServiceTest, SendsOneEmailAsTheServiceExpects) {
  FakeHttpServer server(Answer(200, R"({"id":"49a3999c-0ce1-4ea6-ab68-afcd6dc2e794"})"));
  auto service = NewMailService(Config(), Options(server.BaseUrl()));
  auto sent = Send(*service);
  ASSERT_TRUE(sent) << sent.error().Message();

  ASSERT_EQ(server.Requests().size(), 1u);
  const auto request = server.Requests()[0];
  EXPECT_EQ(request.Method, "POST");
  EXPECT_EQ(request.Target, "/emails");
  EXPECT_EQ(Header(request, "Authorization"), "Bearer " + std::string(kApiKey));
  EXPECT_EQ(Header(request, "Content-Type"), "application/json");
  EXPECT_EQ(Header(request, "Accept"), "application/json");
  EXPECT_TRUE(Header(request, "User-Agent").has_value());

  const auto body = nlohmann::json::parse(request.Body);
  EXPECT_EQ(body.at("from"), "Café Andino <ventas@cafe.ec>");
  EXPECT_EQ(body.at("to"), nlohmann::json::array({kRecipient}));
  // The subject is plain text, so the name appears as it is, while the HTML below must carry it
  // escaped.
  EXPECT_EQ(body.at("subject"), "Comprobante Electrónico - Café <Andino> & \"Hijos\"");
  const std::string html = body.at("html");
  EXPECT_NE(html.find(">Café &lt;Andino&gt; &amp; &quot;Hijos&quot;</div>"), std::string::npos) << html;
  EXPECT_EQ(html.find("<Andino>"), std::string::npos) << html;

  const auto& attachments = body.at("attachments");
  ASSERT_EQ(attachments.size(), 2u);
  // The attachments are named after the access key, not after the files on disk (factura-1.xml and
  // ride-1.pdf). The XML comes first.
  EXPECT_EQ(attachments[0].at("filename"), std::string(kAccessKey) + ".xml");
  EXPECT_EQ(attachments[1].at("filename"), std::string(kAccessKey) + ".pdf");
  EXPECT_EQ(Base64Decode(attachments[0].at("content")), xml_bytes_);
  EXPECT_EQ(Base64Decode(attachments[1].at("content")), pdf_bytes_);
}

TEST_F(MailServiceTest, CreditNoteGoesWithItsOwnSubject) {
  FakeHttpServer server(Answer(200, "{}"));
  receipt_.ReceiptType = "04";
  issuer_.TradeName = "Café Andino";
  ASSERT_TRUE(Send(*NewMailService(Config(), Options(server.BaseUrl()))));
  const auto body = nlohmann::json::parse(server.Requests().at(0).Body);
  EXPECT_EQ(body.at("subject"), "Nota de Crédito Electrónica - Café Andino");
  EXPECT_NE(body.at("html").get<std::string>().find("Motivo de Anulación"), std::string::npos);
}

// An empty sender falls back to kDefaultSender, and the key loses surrounding blanks and quotes: "
// 're_abc' " goes out as "Bearer re_abc".
TEST_F(MailServiceTest, SenderAndKeyFromTheConfiguration) {
  struct Case {
    std::string api_key;
    std::string from;
    std::string want_authorization;
    std::string want_from;
  };
  const Case kCases[] = {
      {kApiKey, "", "Bearer " + std::string(kApiKey), kDefaultSender},
      {" 're_abc' ", "ventas@cafe.ec", "Bearer re_abc", "ventas@cafe.ec"},
      {"\tre_abc  ", "ventas@cafe.ec", "Bearer re_abc", "ventas@cafe.ec"},
      {"", "ventas@cafe.ec", "Bearer ", "ventas@cafe.ec"},  // an empty key is not refused here
  };
  for (const auto& c : kCases) {
    FakeHttpServer server(Answer(200, "{}"));
    // The extra slash at the end of the base address must not turn the target into "//emails".
    auto sent = Send(*NewMailService(Config(c.api_key, c.from), Options(server.BaseUrl() + "/")));
    ASSERT_TRUE(sent) << c.api_key << ": " << sent.error().Message();
    const auto request = server.Requests().at(0);
    EXPECT_EQ(request.Target, "/emails") << c.api_key;
    EXPECT_EQ(Header(request, "Authorization"), c.want_authorization) << c.api_key;
    EXPECT_EQ(nlohmann::json::parse(request.Body).at("from"), c.want_from) << c.api_key;
  }
  // The other tests replace these defaults, so they are checked here without sending.
  EXPECT_EQ(ResendOptions{}.BaseUrl, "https://api.resend.com");
  EXPECT_EQ(ResendOptions{}.Timeout, 60s);
}

// The status picks the user's message: 401 and 403 blame the key, 400 and 422 the message, 429 the
// rate, 500 and 502 the service. The root error keeps the service's own words: its "message" if
// not empty, else its "name", else a fixed sentence, followed by the HTTP status. Line breaks
// become spaces, the key is redacted, and a body that is not a JSON object is not quoted.
TEST_F(MailServiceTest, RefusalsReadInSpanishAndKeepTheServiceWordsForTheLog) {
  struct Case {
    int status;
    std::string body;
    std::string type;
    std::string want;  // empty: sent
    std::string logged;
  };
  const std::string key(kApiKey);
  const std::string kKey = "no se pudo enviar el correo: el servicio de correo rechazó la clave de acceso configurada "
                           "(email.api_key)";
  const std::string kMessage = "no se pudo enviar el correo: el servicio de correo rechazó el mensaje (revise la "
                               "dirección del remitente y del destinatario)";
  const std::string kDown = "no se pudo enviar el correo: el servicio de correo no está disponible en este momento; "
                            "intente más tarde";
  const Case kCases[] = {
      {202, "", "text/plain", "", ""},
      {422, R"({"statusCode":422,"message":"Invalid `to` field.","name":"validation_error"})", "application/json",
       kMessage, "Invalid `to` field. (HTTP 422)"},
      {401, R"({"statusCode":401,"message":"API key )" + key + R"( is invalid","name":"validation_error"})",
       "application/json", kKey, "API key [redacted] is invalid (HTTP 401)"},
      {403, R"({"statusCode":403,"name":"invalid_from_address"})", "application/json", kKey,
       "invalid_from_address (HTTP 403)"},
      {429, R"({"message":"Too many\nrequests"})", "application/json",
       "no se pudo enviar el correo: el servicio de correo recibió demasiados envíos; intente de nuevo en unos minutos",
       "Too many requests (HTTP 429)"},
      {500, R"({"message":""})", "application/json", kDown,
       "the e-mail service refused the request without an error message (HTTP 500)"},
      {502, "<html>Bad gateway " + key + "</html>", "text/html", kDown,
       "the e-mail service refused the request without an error message (HTTP 502)"},
      {400, "[\"message\"]", "application/json", kMessage,
       "the e-mail service refused the request without an error message (HTTP 400)"},
  };
  for (const auto& c : kCases) {
    FakeHttpServer server(Answer(c.status, c.body, c.type));
    auto sent = Send(*NewMailService(Config(), Options(server.BaseUrl())));
    // One request even for 429 and 5xx: the service does not retry by itself.
    EXPECT_EQ(server.Requests().size(), 1u) << c.status;
    if (c.want.empty()) {
      EXPECT_TRUE(sent) << c.status << ": " << sent.error().Message();
      continue;
    }
    ASSERT_FALSE(sent) << c.status;
    EXPECT_EQ(sent.error().Message(), c.want) << c.status;
    EXPECT_EQ(sent.error().Root().Message(), c.logged) << c.status;
    EXPECT_TRUE(sent.error().Root().Kind() == base::ErrorKind::External) << c.status;
    // Compares both ways: 401 and 403 must carry PermissionDenied, and the other refusals must
    // not.
    EXPECT_EQ(sent.error().Is(base::ErrorKind::PermissionDenied), c.status == 401 || c.status == 403) << c.status;
    ExpectNoKey(sent.error());
  }
}

TEST_F(MailServiceTest, UnansweredRequestEndsAtTheTimeout) {
  // The true flag makes the fake leave the request unanswered, so only the client's one-second
  // limit ends the call.
  FakeHttpServer server([](const FakeHttpServer::Request&) { return FakeHttpServer::Reply{200, "", true}; });
  auto sent = Send(*NewMailService(Config(), Options(server.BaseUrl(), 1s)));
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().Message(),
            "no se pudo enviar el correo: no se pudo conectar con el servicio de correo (sin internet o servicio no "
            "disponible)");
  // The user just reads that there was no connection; that it was a timeout is told in the log
  // text alone.
  EXPECT_NE(base::LogText(sent.error()).find("timed out"), std::string::npos) << base::LogText(sent.error());
  EXPECT_TRUE(sent.error().Is(base::ErrorKind::Network));
  ExpectNoKey(sent.error());
}

TEST_F(MailServiceTest, UnreadableAttachmentSendsNothing) {
  FakeHttpServer server(Answer(200, "{}"));
  auto service = NewMailService(Config(), Options(server.BaseUrl()));
  const std::string missing = (dir_.Path() / "missing").string();
  struct Case {
    std::string xml;
    std::string pdf;
    std::string want;
  };
  // With both files missing the XML is the one reported, which fixes the reading order.
  const Case kCases[] = {
      {missing, PdfPath(), "no se pudo leer el comprobante que se adjunta"},
      {XmlPath(), missing, "no se pudo leer el RIDE que se adjunta"},
      {missing, missing, "no se pudo leer el comprobante que se adjunta"},
  };
  for (const auto& c : kCases) {
    auto sent = service->SendReceipt(issuer_, kRecipient, receipt_, c.xml, c.pdf);
    ASSERT_FALSE(sent) << c.want;
    EXPECT_EQ(sent.error().Message(), c.want);
    EXPECT_EQ(sent.error().Root().Message(), "open " + missing + ": No such file or directory") << c.want;
  }
  // The fake would have answered 200, so both files must be read before any connection is made.
  EXPECT_TRUE(server.Requests().empty());
}

// Were anything sent, it would reach this fake through the proxy variables.
TEST_F(MailServiceTest, PlainHttpToOtherHostsIsRefusedWithoutSending) {
  FakeHttpServer proxy(Answer(403, ""));
  sorlen::testing::ScopedEnv http_proxy("http_proxy", proxy.BaseUrl());
  sorlen::testing::ScopedEnv https_proxy("https_proxy", proxy.BaseUrl());
  // A no_proxy entry inherited from the environment could bypass the fake, and the empty request
  // list at the end would then prove nothing.
  sorlen::testing::ScopedEnv no_proxy("no_proxy", std::nullopt);
  sorlen::testing::ScopedEnv no_proxy_upper("NO_PROXY", std::nullopt);
  // The last host only begins like the loopback address and is an ordinary DNS name, so comparing
  // a prefix would wrongly let it through.
  for (const char* base : {"http://api.resend.com", "http://192.0.2.10:8080", "http://127.0.0.1.nip.io"}) {
    auto sent = Send(*NewMailService(Config(), Options(base)));
    ASSERT_FALSE(sent) << base;
    EXPECT_TRUE(sent.error().Message().starts_with("no se pudo enviar el correo: conexión rechazada: "))
        << base << ": " << sent.error().Message();
    ExpectNoKey(sent.error());
  }
  EXPECT_TRUE(proxy.Requests().empty());
}

TEST_F(MailServiceTest, KeyThatWouldBreakTheHeaderIsRefused) {
  FakeHttpServer server(Answer(200, "{}"));
  // The line break sits inside the key, where trimming the ends cannot remove it; sent as it is,
  // it would end the Authorization header and start another one.
  const std::string key = "re_abc\r\nX-Injected: 1";
  auto sent = Send(*NewMailService(Config(key), Options(server.BaseUrl())));
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error().Message(),
            "no se pudo enviar el correo: la clave de acceso del servicio de correo (email.api_key) tiene caracteres "
            "no permitidos");
  ExpectNoKey(sent.error(), key);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(MailServiceTest, HttpsPeerIsVerified) {
  // The certificate covers the address the fake is reached at, so trust is the only thing that
  // differs between the two attempts.
  const sorlen::testing::TlsCertificate certificate("IP:127.0.0.1,DNS:localhost");
  FakeHttpServer server(Answer(200, "{}"), certificate.Cert(), certificate.Key());

  auto untrusted = Send(*NewMailService(Config(), Options(server.BaseUrl())));
  ASSERT_FALSE(untrusted);
  EXPECT_TRUE(untrusted.error().Message().starts_with("no se pudo enviar el correo: no se pudo conectar"))
      << untrusted.error().Message();
  EXPECT_NE(base::LogText(untrusted.error()).find("certificate problem"), std::string::npos)
      << base::LogText(untrusted.error());
  ExpectNoKey(untrusted.error());
  // The handshake fails before any HTTP is exchanged, so the key never leaves the client. The
  // count of one further down is therefore the trusted attempt alone.
  EXPECT_TRUE(server.Requests().empty());

  auto trusted = Send(*NewMailService(Config(), {server.BaseUrl(), 5s, certificate.Cert()}));
  ASSERT_TRUE(trusted) << trusted.error().Message();
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(Header(server.Requests()[0], "Authorization"), "Bearer " + std::string(kApiKey));
}

TEST_F(MailServiceTest, WorkersMaySendAtTheSameTime) {
  FakeHttpServer server(Answer(200, "{}"));
  auto service = NewMailService(Config(), Options(server.BaseUrl()));
  // Sized before the threads start, so each worker writes to its own slot and no slot moves. The
  // optional tells a worker that never stored a result from one whose sending failed.
  std::vector<std::optional<base::Status>> results(3);
  {
    // The closing brace of this block destroys the jthreads, which joins them; the results may be
    // read only after that.
    std::vector<std::jthread> workers;
    for (auto& result : results) workers.emplace_back([&] { result = Send(*service); });
  }
  for (const auto& result : results) EXPECT_TRUE(result.has_value() && result->has_value());
  EXPECT_EQ(server.Requests().size(), 3u);
}

}  // namespace
}  // namespace sorlen::application::service
