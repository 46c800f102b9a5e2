#pragma once

#include <string>

#include <openssl/x509.h>

namespace sorlen::brastell::crypto {

// A distinguished name as an RFC 2253 string, most specific attribute first: SERIALNUMBER,
// CN, OU, O, POSTALCODE, STREET, L, ST, C by their short names, then every other attribute
// as its dotted type number, "=#" and the hexadecimal of the value's DER encoding.
// Attributes are separated by commas, values escaped as RFC 2253 requires; finally every
// ", " becomes "," (the authority's tools write issuer names that way).
std::string FormatDistinguishedName(const X509_NAME* name);

}  // namespace sorlen::brastell::crypto
