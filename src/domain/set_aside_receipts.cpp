/*
 * Places the key, exactly as given, between fixed Spanish sentences; the text is returned, not
 * stored or sent.
 */
#include "domain/set_aside_receipts.h"

namespace sorlen::domain {

std::string SetAsideAuthorizedNotice(const std::string& access_key) {
  return "El SRI también autorizó el comprobante con clave " + access_key +
         ", que esta transacción ya no tiene como suyo; no se envió al cliente. Anúlelo en el SRI con una Nota de "
         "Crédito.";
}

}  // namespace sorlen::domain
