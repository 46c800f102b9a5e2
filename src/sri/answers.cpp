/*
 * Answers questions about decoded replies by exact, case-sensitive comparison of the texts they
 * hold. The reception methods walk the messages nested in each entry, and TotalComprobantes parses
 * the count anew on each call.
 */
#include "sri/answers.h"

#include <charconv>

namespace sorlen::sri {

bool RespuestaRecepcion::EsExitosa() const { return Estado == "RECIBIDA"; }

ListaMensajes RespuestaRecepcion::ObtenerErrores() const {
  ListaMensajes all;
  for (const auto& comprobante : Comprobantes) {
    all.insert(all.end(), comprobante.Mensajes.begin(), comprobante.Mensajes.end());
  }
  return all;
}

bool RespuestaRecepcion::TieneErrorEspecifico(std::string_view code) const {
  for (const auto& comprobante : Comprobantes) {
    for (const auto& mensaje : comprobante.Mensajes) {
      if (mensaje.Identificador == code) return true;
    }
  }
  return false;
}

bool Autorizacion::EstaAutorizado() const { return Estado == "AUTORIZADO"; }

int RespuestaAutorizacion::TotalComprobantes() const {
  int value = 0;
  const char* first = NumeroComprobantes.data();
  const char* last = first + NumeroComprobantes.size();
  // A decimal integer may carry one sign, "+" or "-".
  if (first != last && *first == '+') {
    ++first;
    // from_chars takes a minus but no plus, so without this test "+-5" would be read as -5.
    if (first != last && *first == '-') return 0;
  }
  const auto [end, error] = std::from_chars(first, last, value);
  // A number too large for int sets error, and trailing text as in "12x" leaves end short of last;
  // both give 0.
  if (error != std::errc() || end != last) return 0;
  return value;
}

}  // namespace sorlen::sri
