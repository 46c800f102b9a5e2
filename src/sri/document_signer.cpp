#include "sri/document_signer.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "brastell/signer/xades_signer.h"
#include "base/read_file.h"

namespace sorlen::sri {

namespace {

using SignFunction = base::Result<std::string> (*)(std::string_view, std::string_view,
                                                 const brastell::signer::SignOptions&);

// Reads the file anew, signs, and wipes the copy of the password it made.
base::Result<std::string> SignFile(SignFunction sign, const char* failure, const std::string& path,
                                   const std::string& password, const std::string& document,
                                   domain::HashAlgorithm algorithm) {
  auto p12 = base::ReadWholeFile(path);
  if (!p12) return base::Wrap(p12.error(), "error al leer el certificado .p12");
  brastell::signer::SignOptions options{password,
                                        brastell::crypto::HashAlgorithmFromNumber(static_cast<int>(algorithm))};
  auto signed_text = sign(document, *p12, options);
  OPENSSL_cleanse(options.Password.data(), options.Password.size());
  if (!signed_text) return base::Wrap(signed_text.error(), failure);
  return signed_text;
}

}  // namespace

DocumentSigner::DocumentSigner(std::string p12_path, std::string password)
    : p12Path_(std::move(p12_path)), password_(std::move(password)) {}

DocumentSigner::~DocumentSigner() { OPENSSL_cleanse(password_.data(), password_.size()); }

base::Result<std::string> DocumentSigner::Sign(const std::string& document, domain::HashAlgorithm algorithm) {
  return SignFile(brastell::signer::SignInvoice, "error al firmar el XML", p12Path_, password_, document, algorithm);
}

base::Result<std::string> DocumentSigner::SignCreditNote(const std::string& document,
                                                         domain::HashAlgorithm algorithm) {
  return SignFile(brastell::signer::SignCreditNote, "error al firmar la Nota de Crédito", p12Path_, password_,
                  document, algorithm);
}

std::unique_ptr<domain::DocumentSigner> NewDocumentSigner(std::string p12_path, std::string password) {
  return std::make_unique<DocumentSigner>(std::move(p12_path), std::move(password));
}

}  // namespace sorlen::sri
