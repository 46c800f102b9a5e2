#pragma once

#include <string>
#include <string_view>
#include <vector>

// The tax authority's answers, as decoded from its reception and authorization
// services. Texts are kept exactly as the authority sent them.
namespace sorlen::sri {

struct MensajeSRI {
  std::string Identificador;
  std::string Mensaje;
  std::string InformacionAdicional;
  std::string Tipo;

  bool operator==(const MensajeSRI&) const = default;
};

// The `mensaje` entries of a `mensajes` element, in order.
using ListaMensajes = std::vector<MensajeSRI>;

// One `comprobante` entry of a reception answer.
struct ComprobanteRecepcion {
  std::string ClaveAcceso;
  ListaMensajes Mensajes;

  bool operator==(const ComprobanteRecepcion&) const = default;
};

struct RespuestaRecepcion {
  std::string Estado;
  std::vector<ComprobanteRecepcion> Comprobantes;

  // True when the authority received the document ("RECIBIDA").
  bool EsExitosa() const;
  // Every message of every entry, entry after entry.
  ListaMensajes ObtenerErrores() const;
  bool TieneErrorEspecifico(std::string_view code) const;

  bool operator==(const RespuestaRecepcion&) const = default;
};

struct Autorizacion {
  std::string Estado;
  std::string NumeroAutorizacion;
  std::string FechaAutorizacion;
  std::string Ambiente;
  std::string ComprobanteXML;  // the authorized document as one text
  ListaMensajes Mensajes;

  bool EstaAutorizado() const;

  bool operator==(const Autorizacion&) const = default;
};

struct RespuestaAutorizacion {
  std::string ClaveAccesoConsultada;
  std::string NumeroComprobantes;  // the count as the authority wrote it
  std::vector<Autorizacion> Autorizaciones;

  // The count as a number: 0 when empty or not a decimal integer.
  int TotalComprobantes() const;

  bool operator==(const RespuestaAutorizacion&) const = default;
};

}  // namespace sorlen::sri
