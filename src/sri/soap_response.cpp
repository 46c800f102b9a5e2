/*
 * Turns the text of a SOAP answer into typed records. DecodeSOAPResponse has ParseXml build an
 * element tree, checks the root, then reads the two service answers and the fault from the body
 * independently. RecordReader does the reading, while the Fields templates tie element names to
 * record members, so a renamed element is changed there.
 */
#include "sri/soap_response.h"

#include "sri/record_reader.h"

namespace sorlen::sri {

// Works with any V that offers Text and List; the tag names must keep the service's spelling,
// since elements match by name.
template <class V>
void Fields(V& v, MensajeSRI& r) {
  v.Text("identificador", r.Identificador);
  v.Text("mensaje", r.Mensaje);
  v.Text("informacionAdicional", r.InformacionAdicional);
  v.Text("tipo", r.Tipo);
}

template <class V>
void Fields(V& v, ComprobanteRecepcion& r) {
  v.Text("claveAcceso", r.ClaveAcceso);
  v.List("mensajes", "mensaje", r.Mensajes);
}

template <class V>
void Fields(V& v, RespuestaRecepcion& r) {
  v.Text("estado", r.Estado);
  v.List("comprobantes", "comprobante", r.Comprobantes);
}

// Tag and member names differ once: the element "comprobante" fills ComprobanteXML.
template <class V>
void Fields(V& v, Autorizacion& r) {
  v.Text("estado", r.Estado);
  v.Text("numeroAutorizacion", r.NumeroAutorizacion);
  v.Text("fechaAutorizacion", r.FechaAutorizacion);
  v.Text("ambiente", r.Ambiente);
  v.Text("comprobante", r.ComprobanteXML);
  v.List("mensajes", "mensaje", r.Mensajes);
}

template <class V>
void Fields(V& v, RespuestaAutorizacion& r) {
  v.Text("claveAccesoConsultada", r.ClaveAccesoConsultada);
  v.Text("numeroComprobantes", r.NumeroComprobantes);
  v.List("autorizaciones", "autorizacion", r.Autorizaciones);
}

// Only these two parts of a fault are mapped; an actor or detail element is not kept.
template <class V>
void Fields(V& v, SOAPFault& r) {
  v.Text("faultcode", r.Code);
  v.Text("faultstring", r.String);
}

namespace {

// An answer element present in the body, read from its named inner element (an empty
// record when that one is missing).
template <class Record>
std::optional<Record> Answer(const XmlElement& body, std::string_view response, std::string_view inner) {
  const XmlElement* element = body.FirstChild(response);
  if (element == nullptr) return std::nullopt;
  Record record;
  // An engaged result therefore proves only that the outer element arrived, not that it had
  // content.
  if (const XmlElement* content = element->FirstChild(inner)) RecordReader::Read(*content, record);
  return record;
}

}  // namespace

base::Result<SOAPResponseBody> DecodeSOAPResponse(std::string_view body) {
  auto tree = ParseXml(body);
  if (!tree) return std::unexpected(tree.error());
  // The namespace is tested too because a SOAP 1.2 root is also called Envelope.
  if (tree->Name != "Envelope" || tree->NamespaceUri != kSoapEnvelopeNamespace) {
    return base::Fail("se esperaba un sobre SOAP 1.1 y la respuesta trae <" + tree->Name + ">",
                      base::ErrorKind::InvalidInput);
  }
  SOAPResponseBody decoded;
  const XmlElement* soapBody = tree->FirstChild("Body");
  // An envelope without a Body is a success with all three parts absent.
  if (soapBody == nullptr) return decoded;
  decoded.ValidarResponse =
      Answer<RespuestaRecepcion>(*soapBody, "validarComprobanteResponse", "RespuestaRecepcionComprobante");
  decoded.AutorizacionResponse =
      Answer<RespuestaAutorizacion>(*soapBody, "autorizacionComprobanteResponse", "RespuestaAutorizacionComprobante");
  // emplace() runs before the read, so even an empty Fault element leaves Fault engaged.
  if (const XmlElement* fault = soapBody->FirstChild("Fault")) RecordReader::Read(*fault, decoded.Fault.emplace());
  return decoded;
}

}  // namespace sorlen::sri
