// How much of a receipt signature is the RSA operation itself: a whole XAdES-BES signature
// of a ten-line invoice with an already decoded key, against one bare RSA-2048 signature.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <string>

#include "brastell/crypto/key_store.h"
#include "brastell/crypto/private_key.h"
#include "brastell/signer/xades_signer.h"

namespace {

using sorlen::brastell::crypto::HashAlgorithm;
using sorlen::brastell::crypto::SRIKeyStore;

// Times two operations with one RSA key: signing a complete invoice, and signing a plain block of
// bytes. MakeKeyStore creates the key and a self-signed certificate in memory, and KeyStore keeps
// them for both benchmarks, so neither the key generation nor the building of the document falls
// inside a timed loop. Both use the same hash algorithm and report microseconds, so the two
// figures compare directly.
SRIKeyStore MakeKeyStore() {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* certificate = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // Valid from now for 86,400 seconds, one day.
  X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
  X509_set_pubkey(certificate, key);
  // Points into the certificate, so the entry added below changes its subject directly. The same
  // name then becomes the issuer, which makes the certificate self-signed.
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Bench"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  // Has to come after every field is set, since the signature covers them.
  if (X509_sign(certificate, key, EVP_sha256()) == 0) std::abort();
  auto rsa = sorlen::brastell::crypto::RsaPrivateKey::Adopt(key);
  auto cert = sorlen::brastell::crypto::Certificate::Adopt(certificate);
  if (!rsa || !cert) std::abort();
  return SRIKeyStore(std::move(*rsa), std::move(*cert));
}

// The static is filled on the first call, before that benchmark's loop starts.
const SRIKeyStore& KeyStore() {
  static const SRIKeyStore store = MakeKeyStore();
  return store;
}

// The figures agree with each other: a line is 2 x 5.25 = 10.50 with 15% tax of 1.575, rounded to
// 1.58; ten lines give 105.00 + 15.80 = 120.80.
std::string TenLineInvoice() {
  std::string lines;
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    lines += "<detalle><codigoPrincipal>P" + n + "</codigoPrincipal><descripcion>Producto número " + n +
             "</descripcion><cantidad>2.000000</cantidad><precioUnitario>5.250000</precioUnitario>"
             "<descuento>0.00</descuento><precioTotalSinImpuesto>10.50</precioTotalSinImpuesto><impuestos><impuesto>"
             "<codigo>2</codigo><codigoPorcentaje>4</codigoPorcentaje><tarifa>15</tarifa>"
             "<baseImponible>10.50</baseImponible><valor>1.58</valor></impuesto></impuestos></detalle>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><factura id=\"comprobante\" version=\"1.1.0\"><infoTributaria>"
         "<ambiente>1</ambiente><tipoEmision>1</tipoEmision><razonSocial>Comercial Sorlen</razonSocial>"
         "<ruc>1790011223001</ruc><claveAcceso>1206202501179001122300110010010000000011234567813</claveAcceso>"
         "<codDoc>01</codDoc><estab>001</estab><ptoEmi>001</ptoEmi><secuencial>000000001</secuencial>"
         "<dirMatriz>Av. Amazonas</dirMatriz></infoTributaria><infoFactura><fechaEmision>12/06/2025</fechaEmision>"
         "<totalSinImpuestos>105.00</totalSinImpuestos><importeTotal>120.80</importeTotal></infoFactura><detalles>" +
         lines + "</detalles></factura>";
}

void BM_SignTenLineInvoice(benchmark::State& state) {
  const std::string document = TenLineInvoice();
  const SRIKeyStore& store = KeyStore();
  for (auto _ : state) {
    auto signed_text = sorlen::brastell::signer::SignWithKeyStore(document, store, "factura", HashAlgorithm::kSha1);
    if (!signed_text) state.SkipWithError(signed_text.error().Message().c_str());
    // Keeps the compiler from dropping a result that nothing reads.
    benchmark::DoNotOptimize(signed_text);
  }
}
BENCHMARK(BM_SignTenLineInvoice)->Unit(benchmark::kMicrosecond);

void BM_BareRsa2048Signature(benchmark::State& state) {
  const std::string data(1200, 'x');  // about the size of a canonical SignedInfo
  const SRIKeyStore& store = KeyStore();
  for (auto _ : state) {
    // Uses the key out of the same store, without any XML work around it.
    auto signature = sorlen::brastell::crypto::SignPkcs1v15(store.GetKeyPair().Key, data, HashAlgorithm::kSha1);
    if (!signature) state.SkipWithError(signature.error().Message().c_str());
    benchmark::DoNotOptimize(signature);
  }
}
BENCHMARK(BM_BareRsa2048Signature)->Unit(benchmark::kMicrosecond);

}  // namespace
