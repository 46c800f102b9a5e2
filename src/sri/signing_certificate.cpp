/*
 * Opens the signing certificate in three stages: read the file, decode it with the password, check
 * its dates. The first stage that fails ends the work, and its error gets a Spanish message for
 * the person and a kind that callers can test. IsCertificateProblem recognises exactly those
 * kinds.
 */
#include "sri/signing_certificate.h"

#include <filesystem>
#include <system_error>

#include "base/read_file.h"
#include "brastell/crypto/pkcs12.h"

namespace sorlen::sri {

namespace {

using base::ErrorKind;

// Must list every kind that OpenSigningCertificate reports; one left out would no longer count as
// a certificate problem.
constexpr ErrorKind kCertificateKinds[] = {ErrorKind::CertificateUnreadable, ErrorKind::CertificateFormat,
                                           ErrorKind::CertificateKey, ErrorKind::CertificatePassword,
                                           ErrorKind::CertificateExpired};

// Days are counted on Ecuador's clock, not in UTC, so an instant shortly after midnight UTC prints
// as the day before.
std::string Day(base::Timestamp instant) { return base::FormatAtOffset(instant, base::kEcuadorOffset, "%d/%m/%Y"); }

// Finds the reason by looking at the path again after the read has failed. The error_code
// overloads keep these checks from throwing. Lack of permission is what remains when the path
// exists and isn't a folder.
base::Error Unreadable(base::Error cause, const std::string& path) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  const bool folder = exists && std::filesystem::is_directory(path, ec);
  const char* reason = !exists ? "el archivo no existe" : folder ? "es una carpeta" : "no tiene permiso para leerlo";
  // The system's words ("No such file or directory") stay for the log.
  return base::Error::WrapAs(base::Error::WrapAs(cause, cause.Message(), ErrorKind::External),
                            "no se pudo leer el archivo del certificado " + path + ": " + reason,
                            ErrorKind::CertificateUnreadable);
}

// A wrong password and a missing key have their own messages; every other decoding error is
// reported as a file of the wrong format.
base::Error Undecodable(base::Error cause, const std::string& path) {
  if (cause.Is(ErrorKind::CertificatePassword)) {
    return base::Error::WrapAs(std::move(cause), "la contraseña del certificado no es correcta",
                               ErrorKind::CertificatePassword);
  }
  if (cause.Is(ErrorKind::CertificateKey)) {
    return base::Error::WrapAs(std::move(cause), "el certificado no contiene una clave privada RSA con la que firmar",
                               ErrorKind::CertificateKey);
  }
  return base::Error::WrapAs(std::move(cause),
                             "el archivo " + path + " no es un certificado de firma electrónica (.p12) válido",
                             ErrorKind::CertificateFormat);
}

}  // namespace

base::Result<brastell::crypto::SRIKeyStore> OpenSigningCertificate(const std::string& path,
                                                                   std::string_view password, base::Timestamp now) {
  auto bytes = base::ReadWholeFile(path);
  if (!bytes) return base::Fail(Unreadable(std::move(bytes.error()), path));
  auto store = brastell::crypto::ParsePKCS12(*bytes, password);
  if (!store) return base::Fail(Undecodable(std::move(store.error()), path));

  const auto validity = brastell::crypto::GetValidity(store->GetKeyPair().Cert);
  // Goes below the Spanish message as its cause, so the log shows both ends of the period although
  // the message names only one.
  const std::string period = "valid from " + Day(validity.NotBefore) + " to " + Day(validity.NotAfter);
  // Both comparisons are strict, so the certificate is accepted at the exact instants NotBefore
  // and NotAfter.
  if (now > validity.NotAfter) {
    return base::Fail(base::Explain(period, "el certificado de firma electrónica venció el " + Day(validity.NotAfter),
                                    ErrorKind::CertificateExpired));
  }
  if (now < validity.NotBefore) {
    // A certificate that isn't valid yet shares the kind CertificateExpired; only the message
    // tells the two cases apart.
    return base::Fail(base::Explain(
        period, "el certificado de firma electrónica aún no es válido: rige desde el " + Day(validity.NotBefore),
        ErrorKind::CertificateExpired));
  }
  return store;
}

bool IsCertificateProblem(const base::Error& error) {
  for (const ErrorKind kind : kCertificateKinds) {
    if (error.Is(kind)) return true;
  }
  return false;
}

}  // namespace sorlen::sri
