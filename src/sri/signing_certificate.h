#pragma once

#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/error.h"
#include "brastell/crypto/key_store.h"

namespace sorlen::sri {

// Opens the issuer's PKCS#12 file with its password, as signing does, and checks that the
// certificate is valid at `now`. Each failure is a Spanish line with its kind, the library's
// words kept below it for the log:
//   CertificateUnreadable  "no se pudo leer el archivo del certificado <path>: <reason>"
//   CertificateFormat      "el archivo <path> no es un certificado de firma electrónica (.p12) válido"
//   CertificatePassword    "la contraseña del certificado no es correcta"
//   CertificateKey         "el certificado no contiene una clave privada RSA con la que firmar"
//   CertificateExpired     "el certificado de firma electrónica venció el <dd/mm/aaaa>" or
//                          "el certificado de firma electrónica aún no es válido: rige desde el <dd/mm/aaaa>"
base::Result<brastell::crypto::SRIKeyStore> OpenSigningCertificate(const std::string& path,
                                                                   std::string_view password, base::Timestamp now);

// True for the kinds above: the person can mend them (another file, another password).
bool IsCertificateProblem(const base::Error& error);

}  // namespace sorlen::sri
