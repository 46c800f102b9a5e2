/*
 * Drives SoapClient against fake servers on this machine that give canned answers and record what
 * they receive. Envelope, Reception and Authorization build the answers, Answer turns one into a
 * handler, and Loopback points both environments at one server. The tests then compare the parsed
 * result or the error message, and in some cases the recorded request. Failures fall into groups
 * with their own message: a refused address, a connection that fails, an answer that can't be
 * decoded, a SOAP fault, and an answer that isn't recognised.
 */
#include "sri/soap_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "brastell/crypto/digest.h"
#include "support/fake_http_server.h"
#include "support/test_env.h"
#include "support/tls_certificate.h"

namespace sorlen::sri {
namespace {

using namespace std::chrono_literals;
using sorlen::testing::FakeHttpServer;
using sorlen::testing::TlsCertificate;

constexpr const char* kKey = "1206202501179001122300110010010000000011234567813";

// The body goes in unescaped, so callers pass finished XML and can also put a fault or an unknown
// element there.
std::string Envelope(const std::string& body) {
  return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + body +
         "</soap:Body></soap:Envelope>";
}

std::string Reception(const std::string& inner) {
  return Envelope("<ns2:validarComprobanteResponse xmlns:ns2=\"http://ec.gob.sri.ws.recepcion\">"
                  "<RespuestaRecepcionComprobante>" + inner +
                  "</RespuestaRecepcionComprobante></ns2:validarComprobanteResponse>");
}

std::string Authorization(const std::string& inner) {
  return Envelope("<ns2:autorizacionComprobanteResponse xmlns:ns2=\"http://ec.gob.sri.ws.autorizacion\">"
                  "<RespuestaAutorizacionComprobante>" + inner +
                  "</RespuestaAutorizacionComprobante></ns2:autorizacionComprobanteResponse>");
}

const std::string kFault =
    "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Error interno del servicio</faultstring></soap:Fault>";

// Status and body are captured by value, because the server calls the handler after these
// arguments are gone.
FakeHttpServer::Handler Answer(int status, std::string body) {
  return [status, body](const FakeHttpServer::Request&) { return FakeHttpServer::Reply{status, body}; };
}

// The empty last field names no CA file, which leaves the system's store in use.
SoapClientOptions Loopback(const FakeHttpServer& server) { return {server.BaseUrl(), server.BaseUrl(), ""}; }

// The bodies are compared byte for byte, indentation included. The document goes out as Base64 of
// its bytes, which lets its own XML declaration, quotes and Ñ travel inside the envelope; the
// access key goes as plain text. A second server takes the authorization call, so each request is
// the first on its own server.
TEST(SoapClientTest, SendsTheExactEnvelopes) {
  FakeHttpServer server(Answer(200, Reception("<estado>RECIBIDA</estado>")));
  SoapClient client(5s, Loopback(server));
  const std::string document = "<?xml version=\"1.0\"?>\n<factura id=\"comprobante\">Ñ</factura>";
  ASSERT_TRUE(client.EnviarComprobante(document, 1));
  FakeHttpServer auth_server(Answer(200, Authorization("<numeroComprobantes>0</numeroComprobantes>")));
  SoapClient auth_client(5s, Loopback(auth_server));
  ASSERT_TRUE(auth_client.AutorizarComprobante(kKey, 1));

  // at(0) throws when no request was recorded, where [0] would read past the end.
  const auto sent = server.Requests().at(0);
  EXPECT_EQ(sent.Method, "POST");
  EXPECT_EQ(sent.Target, "/comprobantes-electronicos-ws/RecepcionComprobantesOffline");
  // The line end is part of the search, so nothing may follow the charset in this header.
  EXPECT_NE(sent.Headers.find("Content-Type: text/xml; charset=UTF-8\r\n"), std::string::npos) << sent.Headers;
  EXPECT_EQ(sent.Headers.find("SOAPAction"), std::string::npos);
  EXPECT_EQ(sent.Body,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:ec=\"http://ec.gob.sri.ws.recepcion\">\n"
            "   <soapenv:Header/>\n"
            "   <soapenv:Body>\n"
            "      <ec:validarComprobante>\n"
            "         <xml>" + brastell::crypto::Base64Encode(document) + "</xml>\n"
            "      </ec:validarComprobante>\n"
            "   </soapenv:Body>\n"
            "</soapenv:Envelope>");

  const auto asked = auth_server.Requests().at(0);
  EXPECT_EQ(asked.Target, "/comprobantes-electronicos-ws/AutorizacionComprobantesOffline");
  EXPECT_EQ(asked.Body,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:ec=\"http://ec.gob.sri.ws.autorizacion\">\n"
            "   <soapenv:Header/>\n"
            "   <soapenv:Body>\n"
            "      <ec:autorizacionComprobante>\n"
            "         <claveAccesoComprobante>" + std::string(kKey) + "</claveAccesoComprobante>\n"
            "      </ec:autorizacionComprobante>\n"
            "   </soapenv:Body>\n"
            "</soapenv:Envelope>");
}

// 2 goes to production and the other numbers tried go to the test host, zero and a negative one
// included. Of five calls one reaches production and four the test host.
TEST(SoapClientTest, EnvironmentTwoIsProduction) {
  FakeHttpServer test_host(Answer(200, Reception("<estado>RECIBIDA</estado>")));
  FakeHttpServer production_host(Answer(200, Reception("<estado>RECIBIDA</estado>")));
  SoapClient client(5s, {test_host.BaseUrl(), production_host.BaseUrl(), ""});
  for (const int environment : {2, 1, 0, 7, -2}) ASSERT_TRUE(client.EnviarComprobante("<x/>", environment));
  EXPECT_EQ(production_host.Requests().size(), 1u);
  EXPECT_EQ(test_host.Requests().size(), 4u);
  EXPECT_EQ(SoapClientOptions{}.TestBaseUrl, "https://celcer.sri.gob.ec");
  EXPECT_EQ(SoapClientOptions{}.ProductionBaseUrl, "https://cel.sri.gob.ec");
}

// Says how a case should end. A message is compared whole unless the prefix flag is set, which
// suits messages that go on with details of the underlying error.
struct Expect {
  std::string error;            // empty: an answer is expected
  bool error_is_prefix = false;
};

// The body decides more than the HTTP status: a fault sent with 500 is read and its text reported,
// and a fault beside a good answer wins. A body that is empty, is no envelope or declares an
// entity is a decoding error, while a proper envelope with an unknown element gets the message
// about an unrecognised answer.
TEST(SoapClientTest, ReceptionAnswers) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    Expect expect;
    RespuestaRecepcion want;
  };
  const Case kCases[] = {
      {"recibida", 200, Reception("<estado>RECIBIDA</estado><comprobantes/>"), {}, {"RECIBIDA", {}}},
      {"devuelta with messages", 200,
       Reception("<estado>DEVUELTA</estado><comprobantes><comprobante><claveAcceso>" + std::string(kKey) +
                 "</claveAcceso><mensajes><mensaje><identificador>43</identificador>"
                 "<mensaje>CLAVE ACCESO REGISTRADA</mensaje><informacionAdicional>en proceso</informacionAdicional>"
                 "<tipo>ERROR</tipo></mensaje></mensajes></comprobante></comprobantes>"),
       {},
       {"DEVUELTA", {{kKey, {{"43", "CLAVE ACCESO REGISTRADA", "en proceso", "ERROR"}}}}}},
      {"fault with status 500", 500, Envelope(kFault), {"SRI SOAP FAULT: Error interno del servicio"}, {}},
      {"fault beside an answer", 200,
       Envelope(kFault + "<ns2:validarComprobanteResponse xmlns:ns2=\"http://ec.gob.sri.ws.recepcion\">"
                         "<RespuestaRecepcionComprobante><estado>RECIBIDA</estado></RespuestaRecepcionComprobante>"
                         "</ns2:validarComprobanteResponse>"),
       {"SRI SOAP FAULT: Error interno del servicio"},
       {}},
      {"empty body", 200, "", {"error decodificando recepción: ", true}, {}},
      {"error page", 502, "<html><body>Bad gateway</body></html>", {"error decodificando recepción: ", true}, {}},
      {"entity in the answer", 200,
       "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>" +
           Reception("<estado>&x;</estado>"),
       {"error decodificando recepción: ", true},
       {}},
      {"other answer", 200, Envelope("<otraRespuesta/>"), {"respuesta de recepción no reconocida"}, {}},
  };
  for (const auto& c : kCases) {
    FakeHttpServer server(Answer(c.status, c.body));
    auto got = SoapClient(5s, Loopback(server)).EnviarComprobante("<factura/>", 1);
    if (c.expect.error.empty()) {
      ASSERT_TRUE(got) << c.name << ": " << got.error().Message();
      EXPECT_EQ(*got, c.want) << c.name;
    } else if (c.expect.error_is_prefix) {
      ASSERT_FALSE(got) << c.name;
      EXPECT_TRUE(got.error().Message().starts_with(c.expect.error)) << c.name << ": " << got.error().Message();
      // A decoding error must keep the underlying error as its cause, besides the prefix checked
      // above.
      EXPECT_NE(got.error().Cause(), nullptr) << c.name;
    } else {
      ASSERT_FALSE(got) << c.name;
      EXPECT_EQ(got.error().Message(), c.expect.error) << c.name;
    }
  }
}

// Elements missing from the answer become empty strings, as in the refused case, which has no key,
// number or date. An answer with a count of 0 and no authorizations is a success, so callers have
// to look at the list themselves.
TEST(SoapClientTest, AuthorizationAnswers) {
  // The receipt inside CDATA must come back character for character: its escaped ampersand stays
  // escaped, as a bare one would break the inner XML.
  const std::string authorized =
      "<claveAccesoConsultada>" + std::string(kKey) + "</claveAccesoConsultada><numeroComprobantes>1"
      "</numeroComprobantes><autorizaciones><autorizacion><estado>AUTORIZADO</estado><numeroAutorizacion>" +
      kKey + "</numeroAutorizacion><fechaAutorizacion>2025-06-12T10:15:30-05:00</fechaAutorizacion>"
      "<ambiente>PRUEBAS</ambiente><comprobante><![CDATA[<?xml version=\"1.0\"?><factura id=\"comprobante\">"
      "<x>&amp;</x></factura>]]></comprobante><mensajes/></autorizacion></autorizaciones>";
  struct Case {
    const char* name;
    int status;
    std::string body;
    Expect expect;
    RespuestaAutorizacion want;
  };
  const Case kCases[] = {
      {"autorizado", 200, Authorization(authorized), {},
       {kKey, "1",
        {{"AUTORIZADO", kKey, "2025-06-12T10:15:30-05:00", "PRUEBAS",
          "<?xml version=\"1.0\"?><factura id=\"comprobante\"><x>&amp;</x></factura>", {}}}}},
      {"no autorizado", 200,
       Authorization("<numeroComprobantes>1</numeroComprobantes><autorizaciones><autorizacion>"
                     "<estado>NO AUTORIZADO</estado><mensajes><mensaje><identificador>39</identificador>"
                     "<mensaje>FIRMA INVALIDA</mensaje><tipo>ERROR</tipo></mensaje></mensajes></autorizacion>"
                     "</autorizaciones>"),
       {},
       {"", "1", {{"NO AUTORIZADO", "", "", "", "", {{"39", "FIRMA INVALIDA", "", "ERROR"}}}}}},
      {"no authorizations yet", 200,
       Authorization("<claveAccesoConsultada>" + std::string(kKey) +
                     "</claveAccesoConsultada><numeroComprobantes>0</numeroComprobantes><autorizaciones/>"),
       {},
       {kKey, "0", {}}},
      {"fault with status 500", 500, Envelope(kFault), {"SRI SOAP FAULT: Error interno del servicio"}, {}},
      {"empty body", 200, "", {"error decodificando respuesta SRI (Autorización): ", true}, {}},
      {"other answer", 200, Envelope("<otraRespuesta/>"), {"respuesta de autorización no reconocida"}, {}},
  };
  for (const auto& c : kCases) {
    FakeHttpServer server(Answer(c.status, c.body));
    auto got = SoapClient(5s, Loopback(server)).AutorizarComprobante(kKey, 1);
    if (c.expect.error.empty()) {
      ASSERT_TRUE(got) << c.name << ": " << got.error().Message();
      EXPECT_EQ(*got, c.want) << c.name;
    } else if (c.expect.error_is_prefix) {
      ASSERT_FALSE(got) << c.name;
      EXPECT_TRUE(got.error().Message().starts_with(c.expect.error)) << c.name << ": " << got.error().Message();
      // This operation also puts the received body at the end of the message; with an empty one
      // the message ends right after the label.
      EXPECT_TRUE(got.error().Message().ends_with(". Body: " + c.body)) << c.name << ": " << got.error().Message();
      EXPECT_NE(got.error().Cause(), nullptr) << c.name;
    } else {
      ASSERT_FALSE(got) << c.name;
      EXPECT_EQ(got.error().Message(), c.expect.error) << c.name;
    }
  }
}

TEST(SoapClientTest, UnansweredRequestEndsAtTheTimeout) {
  // The third Reply value keeps the server from answering, so the client's limit of one second has
  // to end the call.
  FakeHttpServer server([](const FakeHttpServer::Request&) { return FakeHttpServer::Reply{200, "", true}; });
  auto got = NewSoapClient(1s, Loopback(server))->EnviarComprobante("<factura/>", 1);
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().Message().starts_with("error de conexión SRI: ")) << got.error().Message();
  EXPECT_NE(got.error().Message().find("timed out"), std::string::npos) << got.error().Message();
  EXPECT_TRUE(got.error().Is(base::ErrorKind::Network));
}

TEST(SoapClientTest, ClosedPortIsAConnectionError) {
  std::string closed_base;
  {
    // The server lives just long enough to get a port and have its address copied out; when the
    // block ends nothing listens there.
    FakeHttpServer gone(Answer(200, ""));
    closed_base = gone.BaseUrl();
  }
  SoapClient client(5s, {closed_base, closed_base, ""});
  auto got = client.AutorizarComprobante(kKey, 1);
  ASSERT_FALSE(got);
  // Authorization has its own wording for a failed connection; reception says error de conexión
  // SRI.
  EXPECT_TRUE(got.error().Message().starts_with("error conexión autorización: ")) << got.error().Message();
}

// Were anything sent, it would reach this fake through the proxy variables.
TEST(SoapClientTest, PlainHttpToOtherHostsIsRefusedWithoutSending) {
  FakeHttpServer proxy(Answer(403, ""));
  // libcurl reads these variables. Both spellings of no_proxy are cleared, since either could
  // exempt a host and let a request bypass the fake.
  sorlen::testing::ScopedEnv http_proxy("http_proxy", proxy.BaseUrl());
  sorlen::testing::ScopedEnv https_proxy("https_proxy", proxy.BaseUrl());
  sorlen::testing::ScopedEnv no_proxy("no_proxy", std::nullopt);
  sorlen::testing::ScopedEnv no_proxy_upper("NO_PROXY", std::nullopt);

  // The list holds near misses of a loopback address over plain HTTP: a name that merely begins
  // like one, the unspecified address, the IPv6 address next to loopback, and a true loopback
  // address with another scheme. Two ordinary outside hosts stand beside them.
  for (const char* base : {"http://192.0.2.10:8080", "http://example.com", "http://127.0.0.1.nip.io",
                           "http://0.0.0.0:80", "http://[::2]:80", "ftp://127.0.0.1"}) {
    SoapClient client(5s, {base, base, ""});
    auto sent = client.EnviarComprobante("<factura/>", 1);
    ASSERT_FALSE(sent) << base;
    EXPECT_TRUE(sent.error().Message().starts_with("conexión rechazada: ")) << base << ": " << sent.error().Message();
    auto asked = client.AutorizarComprobante(kKey, 1);
    ASSERT_FALSE(asked) << base;
    EXPECT_TRUE(asked.error().Message().starts_with("conexión rechazada: ")) << base;
  }
  EXPECT_TRUE(proxy.Requests().empty());

  // The proxy would have seen them: an allowed HTTPS request does go through it.
  auto allowed = SoapClient(5s, {"https://sorlen.invalid", "https://sorlen.invalid", ""}).EnviarComprobante("<f/>", 1);
  // The proxy answers 403, so no tunnel opens and the call fails; what counts is the recorded
  // CONNECT.
  EXPECT_FALSE(allowed);
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].Method, "CONNECT");
}

// Trust and host name are tried separately. The first certificate is made for the loopback address
// and passes once it is given as the CA file; without that it fails on trust. The second is
// trusted through its own file and fails on the name alone.
TEST(SoapClientTest, TlsPeerAndHostAreVerified) {
  const TlsCertificate right("IP:127.0.0.1,DNS:localhost");
  const TlsCertificate other_host("DNS:otro.example");
  struct Case {
    const char* name;
    // A reference, so the certificates have to live longer than the table.
    const TlsCertificate& served;
    std::string ca_file;  // empty: the system's store
    bool accepted;
    const char* reason;   // in libcurl's words
  };
  const Case kCases[] = {
      {"trusted", right, right.Cert(), true, ""},
      {"not in the system store", right, "", false, "certificate problem"},
      {"trusted but for another host", other_host, other_host.Cert(), false, "subject name"},
  };
  for (const auto& c : kCases) {
    FakeHttpServer server(Answer(200, Reception("<estado>RECIBIDA</estado>")), c.served.Cert(), c.served.Key());
    auto got = SoapClient(5s, {server.BaseUrl(), server.BaseUrl(), c.ca_file}).EnviarComprobante("<factura/>", 1);
    EXPECT_EQ(got.has_value(), c.accepted) << c.name << ": " << (got ? "" : got.error().Message());
    if (c.accepted) {
      EXPECT_EQ(got->Estado, "RECIBIDA") << c.name;
      EXPECT_EQ(server.Requests().size(), 1u) << c.name;
    } else {
      EXPECT_TRUE(got.error().Message().starts_with("error de conexión SRI: ")) << c.name;
      EXPECT_NE(got.error().Message().find(c.reason), std::string::npos) << c.name << ": " << got.error().Message();
      // The handshake comes before the request, so a rejected server must not have seen the
      // document.
      EXPECT_TRUE(server.Requests().empty()) << c.name << ": the request went out";
    }
  }
}

}  // namespace
}  // namespace sorlen::sri
