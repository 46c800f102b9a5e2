/*
 * Passes literal XML to DecodeSOAPResponse and checks the result, which is either an error or a
 * value with three optional parts: ValidarResponse, AutorizacionResponse and Fault. Envelope
 * supplies the SOAP 1.1 wrapper, so a test can spell out just the content of the body. The
 * accepting tests assert that decoding succeeded before they read any field, because a failed
 * result has no value to dereference. The last two tests hold input that must be refused: text
 * that is no SOAP 1.1 answer, and documents with a DOCTYPE.
 */
#include "sri/soap_response.h"

#include <gtest/gtest.h>

namespace sorlen::sri {
namespace {

// Inserts body as it stands, without escaping, so the caller passes finished markup and can also
// pass broken markup on purpose. The soap prefix is declared on the root element, so a body may
// use it without declaring it again, as the soap:Fault cases do.
std::string Envelope(const std::string& body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)" +
         body + "</soap:Body></soap:Envelope>";
}

TEST(DecodeSOAPResponse, ReceptionReceived) {
  const auto decoded = DecodeSOAPResponse(Envelope(
      R"(<ns2:validarComprobanteResponse xmlns:ns2="http://ec.gob.sri.ws.recepcion"><RespuestaRecepcionComprobante><estado>RECIBIDA</estado><comprobantes/></RespuestaRecepcionComprobante></ns2:validarComprobanteResponse>)"));
  // The streamed text is evaluated only when the assertion fails, so error() is not called on a
  // successful result. ASSERT ends the test at once on failure, before the lines below dereference
  // decoded.
  ASSERT_TRUE(decoded.has_value()) << decoded.error().Message();
  ASSERT_TRUE(decoded->ValidarResponse.has_value());
  EXPECT_FALSE(decoded->AutorizacionResponse.has_value());
  EXPECT_FALSE(decoded->Fault.has_value());
  EXPECT_EQ(decoded->ValidarResponse->Estado, "RECIBIDA");
  // The self-closing comprobantes element decodes to an empty list, and the answer still counts as
  // successful.
  EXPECT_TRUE(decoded->ValidarResponse->Comprobantes.empty());
  EXPECT_TRUE(decoded->ValidarResponse->EsExitosa());
}

TEST(DecodeSOAPResponse, ReceptionReturnedWithMessagesInOrder) {
  // Pretty-printed, other prefixes, and an element the records do not know.
  const auto decoded = DecodeSOAPResponse(R"(<?xml version="1.0"?>
<S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/">
  <S:Header/>
  <S:Body>
    <ns2:validarComprobanteResponse xmlns:ns2="http://ec.gob.sri.ws.recepcion">
      <RespuestaRecepcionComprobante>
        <estado>DEVUELTA</estado>
        <comprobantes>
          <comprobante>
            <claveAcceso>1206202501179001234500110010020000000011234567817</claveAcceso>
            <mensajes>
              <mensaje>
                <identificador>70</identificador>
                <mensaje>CLAVE DE ACCESO EN PROCESAMIENTO</mensaje>
                <informacionAdicional>La clave de acceso 12062025 esta en procesamiento &amp; espera</informacionAdicional>
                <tipo>ERROR</tipo>
              </mensaje>
              <mensaje><identificador>35</identificador><mensaje>ARCHIVO NO CUMPLE ESTRUCTURA XML</mensaje><tipo>ERROR</tipo><extra>x</extra></mensaje>
            </mensajes>
          </comprobante>
        </comprobantes>
      </RespuestaRecepcionComprobante>
    </ns2:validarComprobanteResponse>
  </S:Body>
</S:Envelope>)");
  // S:Envelope is accepted like soap:Envelope because both prefixes are bound to the same
  // namespace URI. The empty header and the indentation between elements must leave no trace in
  // the decoded fields.
  ASSERT_TRUE(decoded.has_value()) << decoded.error().Message();
  ASSERT_TRUE(decoded->ValidarResponse.has_value());
  const auto& respuesta = *decoded->ValidarResponse;
  EXPECT_EQ(respuesta.Estado, "DEVUELTA");
  ASSERT_EQ(respuesta.Comprobantes.size(), 1u);
  EXPECT_EQ(respuesta.Comprobantes[0].ClaveAcceso, "1206202501179001234500110010020000000011234567817");
  // Each mensaje record has a child that is also called mensaje and holds its text. The list must
  // take only the direct children of mensajes: a search at every depth would find 4 elements here
  // instead of 2.
  ASSERT_EQ(respuesta.Comprobantes[0].Mensajes.size(), 2u);
  const auto& first = respuesta.Comprobantes[0].Mensajes[0];
  EXPECT_EQ(first.Identificador, "70");
  EXPECT_EQ(first.Mensaje, "CLAVE DE ACCESO EN PROCESAMIENTO");
  // Entities in ordinary text are resolved, so &amp; in the input arrives as a plain ampersand.
  EXPECT_EQ(first.InformacionAdicional, "La clave de acceso 12062025 esta en procesamiento & espera");
  EXPECT_EQ(first.Tipo, "ERROR");
  const auto& second = respuesta.Comprobantes[0].Mensajes[1];
  EXPECT_EQ(second.Identificador, "35");
  // The second message has no informacionAdicional, which reads as an empty string rather than an
  // error. Its extra element is passed over without disturbing the other fields.
  EXPECT_EQ(second.InformacionAdicional, "");
  // The identifier sits two levels down, in a message of a comprobante, so the lookup has to go
  // through the nested lists and not just the top-level answer.
  EXPECT_TRUE(respuesta.TieneErrorEspecifico("70"));
}

// Serves both as input and as the expected result. It may contain markup, an XML declaration and
// &amp; because it is placed in a CDATA section, where none of these is interpreted; it must not
// contain ]]>, which would end that section early.
constexpr const char* kAuthorizedInvoice =
    R"(<?xml version="1.0" encoding="UTF-8"?><factura id="comprobante" version="1.1.0"><infoTributaria><claveAcceso>1206202501179001234500110010020000000011234567817</claveAcceso></infoTributaria><detalles><detalle><descripcion>Pan &amp; café</descripcion></detalle></detalles></factura>)";

TEST(DecodeSOAPResponse, AuthorizationKeepsCdataCopyAndEveryEntry) {
  // The explicit std::string makes each + a string concatenation; adding a literal to the
  // kAuthorizedInvoice pointer would not compile. The two adjacent autorizacion literals are
  // joined by the compiler before any + is applied.
  const auto decoded = DecodeSOAPResponse(Envelope(
      std::string(
          R"(<ns2:autorizacionComprobanteResponse xmlns:ns2="http://ec.gob.sri.ws.autorizacion"><RespuestaAutorizacionComprobante><claveAccesoConsultada>1206202501179001234500110010020000000011234567817</claveAccesoConsultada><numeroComprobantes>2</numeroComprobantes><autorizaciones>)") +
      R"(<autorizacion><estado>NO AUTORIZADO</estado><fechaAutorizacion>2025-06-12T10:15:30.123-05:00</fechaAutorizacion><ambiente>PRUEBAS</ambiente><comprobante><![CDATA[<factura/>]]></comprobante><mensajes><mensaje><identificador>39</identificador><mensaje>FIRMA INVALIDA</mensaje><tipo>ERROR</tipo></mensaje></mensajes></autorizacion>)"
      R"(<autorizacion><estado>AUTORIZADO</estado><numeroAutorizacion>1206202501179001234500110010020000000011234567817</numeroAutorizacion><fechaAutorizacion>2025-06-12T10:16:02.5-05:00</fechaAutorizacion><ambiente>PRUEBAS</ambiente><comprobante><![CDATA[)" +
      kAuthorizedInvoice +
      R"(]]></comprobante><mensajes/></autorizacion></autorizaciones></RespuestaAutorizacionComprobante></ns2:autorizacionComprobanteResponse>)"));
  ASSERT_TRUE(decoded.has_value()) << decoded.error().Message();
  ASSERT_TRUE(decoded->AutorizacionResponse.has_value());
  const auto& respuesta = *decoded->AutorizacionResponse;
  EXPECT_EQ(respuesta.ClaveAccesoConsultada, "1206202501179001234500110010020000000011234567817");
  // Compared as a number, whereas NumeroComprobantes holds the element's text.
  EXPECT_EQ(respuesta.TotalComprobantes(), 2);
  // Must be an ASSERT, since indexing entries 0 and 1 of a shorter list is undefined behaviour.
  // Both entries are kept in document order, the refused one first, so code that looks for an
  // authorization cannot stop at the first entry.
  ASSERT_EQ(respuesta.Autorizaciones.size(), 2u);

  const auto& rejected = respuesta.Autorizaciones[0];
  EXPECT_EQ(rejected.Estado, "NO AUTORIZADO");
  // NO AUTORIZADO contains AUTORIZADO, so the state has to be compared as a whole; a substring
  // search would take this refusal for an approval.
  EXPECT_FALSE(rejected.EstaAutorizado());
  // The refused entry has no numeroAutorizacion element, and its absence shows as an empty string.
  EXPECT_EQ(rejected.NumeroAutorizacion, "");
  // The date stays as text, with its fraction and offset unchanged. The two entries have fractions
  // of different length, .123 and .5, so a reader of this field cannot assume a fixed width.
  EXPECT_EQ(rejected.FechaAutorizacion, "2025-06-12T10:15:30.123-05:00");
  ASSERT_EQ(rejected.Mensajes.size(), 1u);
  EXPECT_EQ(rejected.Mensajes[0].Mensaje, "FIRMA INVALIDA");

  const auto& authorized = respuesta.Autorizaciones[1];
  EXPECT_TRUE(authorized.EstaAutorizado());
  EXPECT_EQ(authorized.FechaAutorizacion, "2025-06-12T10:16:02.5-05:00");
  EXPECT_EQ(authorized.Ambiente, "PRUEBAS");
  // The copy is the document's text exactly, its own escapes untouched.
  EXPECT_EQ(authorized.ComprobanteXML, kAuthorizedInvoice);
  EXPECT_TRUE(authorized.Mensajes.empty());
}

TEST(DecodeSOAPResponse, AuthorizationCopyAsEscapedText) {
  const auto decoded = DecodeSOAPResponse(Envelope(
      R"(<ns2:autorizacionComprobanteResponse xmlns:ns2="http://ec.gob.sri.ws.autorizacion"><RespuestaAutorizacionComprobante><claveAccesoConsultada>k</claveAccesoConsultada><numeroComprobantes>1</numeroComprobantes><autorizaciones><autorizacion><estado>AUTORIZADO</estado><comprobante>&lt;?xml version="1.0" encoding="UTF-8"?&gt;&lt;factura id="comprobante"&gt;&lt;descripcion&gt;Pan &amp;amp; café&lt;/descripcion&gt;&lt;/factura&gt;</comprobante></autorizacion></autorizaciones></RespuestaAutorizacionComprobante></ns2:autorizacionComprobanteResponse>)"));
  ASSERT_TRUE(decoded.has_value()) << decoded.error().Message();
  ASSERT_EQ(decoded->AutorizacionResponse->Autorizaciones.size(), 1u);
  // Exactly one level of escaping is removed: &lt; becomes an angle bracket, while &amp;amp;
  // becomes &amp; and stays that way. Decoding twice would leave a bare ampersand and make the
  // copy malformed XML.
  EXPECT_EQ(decoded->AutorizacionResponse->Autorizaciones[0].ComprobanteXML,
            R"(<?xml version="1.0" encoding="UTF-8"?><factura id="comprobante"><descripcion>Pan &amp; café</descripcion></factura>)");
}

TEST(DecodeSOAPResponse, AuthorizationWithoutEntries) {
  const auto decoded = DecodeSOAPResponse(Envelope(
      R"(<ns2:autorizacionComprobanteResponse xmlns:ns2="http://ec.gob.sri.ws.autorizacion"><RespuestaAutorizacionComprobante><claveAccesoConsultada>k</claveAccesoConsultada><numeroComprobantes>0</numeroComprobantes><autorizaciones/></RespuestaAutorizacionComprobante></ns2:autorizacionComprobanteResponse>)"));
  ASSERT_TRUE(decoded.has_value()) << decoded.error().Message();
  // An answer that lists no authorizations is still a present answer, which callers can tell apart
  // from a missing one.
  ASSERT_TRUE(decoded->AutorizacionResponse.has_value());
  EXPECT_EQ(decoded->AutorizacionResponse->NumeroComprobantes, "0");
  EXPECT_TRUE(decoded->AutorizacionResponse->Autorizaciones.empty());
}

TEST(DecodeSOAPResponse, FaultAndEveryPartThatIsPresent) {
  const auto fault = DecodeSOAPResponse(Envelope(
      R"(<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Error interno &lt;500&gt;</faultstring></soap:Fault>)"));
  ASSERT_TRUE(fault.has_value()) << fault.error().Message();
  ASSERT_TRUE(fault->Fault.has_value());
  // The code is kept as written, prefix included; soap:Server is not reduced to Server.
  EXPECT_EQ(fault->Fault->Code, "soap:Server");
  EXPECT_EQ(fault->Fault->String, "Error interno <500>");
  // A fault alone must not make an answer part appear, or a caller could take an empty answer for
  // a real one.
  EXPECT_FALSE(fault->ValidarResponse.has_value());

  // A body with a fault and an answer keeps both; the client reports the fault.
  const auto both = DecodeSOAPResponse(Envelope(
      R"(<soap:Fault><faultstring>x</faultstring></soap:Fault><ns2:validarComprobanteResponse xmlns:ns2="http://ec.gob.sri.ws.recepcion"><RespuestaRecepcionComprobante><estado>RECIBIDA</estado></RespuestaRecepcionComprobante></ns2:validarComprobanteResponse>)"));
  ASSERT_TRUE(both.has_value()) << both.error().Message();
  EXPECT_TRUE(both->Fault.has_value());
  EXPECT_TRUE(both->ValidarResponse.has_value());

  // An answer element without its inner answer is present and empty.
  const auto hollow = DecodeSOAPResponse(Envelope(R"(<validarComprobanteResponse/>)"));
  ASSERT_TRUE(hollow.has_value()) << hollow.error().Message();
  // This element has neither prefix nor namespace and is still recognised as the reception answer,
  // unlike the envelope, whose namespace is required.
  ASSERT_TRUE(hollow->ValidarResponse.has_value());
  EXPECT_EQ(hollow->ValidarResponse->Estado, "");

  // An envelope without anything known decodes to nothing present.
  const auto unknown = DecodeSOAPResponse(Envelope(R"(<otraRespuesta/>)"));
  ASSERT_TRUE(unknown.has_value()) << unknown.error().Message();
  // Success therefore does not promise that any part is present; a caller has to test each
  // optional before reading it.
  EXPECT_FALSE(unknown->ValidarResponse || unknown->AutorizacionResponse || unknown->Fault);
}

TEST(DecodeSOAPResponse, RefusesWhatIsNoSoapAnswer) {
  struct Case {
    const char* name;
    // An owning string, because some bodies are temporaries built by Envelope and substr; a
    // pointer into them would dangle once the array is initialised.
    std::string body;
  };
  // The cases mix malformed text with well-formed documents that have the wrong root. In the
  // cut-short case the wrapper up to and including the opening soap:Body tag takes 119 characters,
  // so 120 keeps just the first angle bracket of the next element. The SOAP 1.2 and no-namespace
  // cases show that the name Envelope is not enough without the SOAP 1.1 namespace.
  const Case kCases[] = {
      {"empty body", ""},
      {"HTML error page", "<html><body><h1>502 Bad Gateway</h1><br></body></html>"},
      {"plain text", "Service Unavailable"},
      {"cut short", Envelope("<validarComprobanteResponse>").substr(0, 120)},
      {"unclosed element", Envelope("<validarComprobanteResponse><RespuestaRecepcionComprobante>")},
      {"other root", R"(<RespuestaRecepcionComprobante><estado>RECIBIDA</estado></RespuestaRecepcionComprobante>)"},
      {"envelope of SOAP 1.2", R"(<env:Envelope xmlns:env="http://www.w3.org/2003/05/soap-envelope"><env:Body/></env:Envelope>)"},
      {"envelope without namespace", "<Envelope><Body/></Envelope>"},
      {"undeclared entity", Envelope("<soap:Fault><faultstring>&xxe;</faultstring></soap:Fault>")},
  };
  for (const auto& c : kCases) {
    const auto decoded = DecodeSOAPResponse(c.body);
    // EXPECT lets the loop go on, so one run reports each case that was wrongly accepted, by name.
    EXPECT_FALSE(decoded.has_value()) << c.name;
  }
}

TEST(DecodeSOAPResponse, RefusesAnyDoctype) {
  struct Case {
    const char* name;
    const char* body;
  };
  // The presence of a DOCTYPE decides, not its content: the last case declares nothing and is
  // refused too. The nested entities would expand to only 10 x 10 x 3 = 300 characters, so a limit
  // on expanded size would not be enough to refuse the first case.
  const Case kCases[] = {
      {"entity expansion (billion laughs)",
       R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;"><!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><soap:Fault><faultstring>&lol3;</faultstring></soap:Fault></soap:Body></soap:Envelope>)"},
      {"external entity reading a local file",
       R"(<?xml version="1.0"?><!DOCTYPE e [<!ENTITY xxe SYSTEM "file:///etc/passwd">]><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><soap:Fault><faultstring>&xxe;</faultstring></soap:Fault></soap:Body></soap:Envelope>)"},
      {"external DTD over the network",
       R"(<?xml version="1.0"?><!DOCTYPE soap:Envelope SYSTEM "http://127.0.0.1:9/evil.dtd"><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body/></soap:Envelope>)"},
      {"harmless empty DOCTYPE",
       R"(<!DOCTYPE soap:Envelope><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body/></soap:Envelope>)"},
  };
  for (const auto& c : kCases) {
    const auto decoded = DecodeSOAPResponse(c.body);
    // ASSERT is needed because the next line reads error(), which exists only on failure. It also
    // ends the whole test, so later cases do not run after one is accepted.
    ASSERT_FALSE(decoded.has_value()) << c.name;
    // Checks the reason as well as the refusal; otherwise an unresolved entity or a failed load of
    // the external DTD could make the test pass without the DOCTYPE itself being rejected.
    EXPECT_NE(decoded.error().Message().find("DOCTYPE"), std::string::npos) << c.name << ": " << decoded.error().Message();
  }
}

}  // namespace
}  // namespace sorlen::sri
