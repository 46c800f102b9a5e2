/*
 * Writes an X.509 name as one line of text in a fixed attribute order. FormatDistinguishedName
 * walks the entries backwards, has FormatAttribute render each one, sorts them by Rank and joins
 * them with commas. Listed types get a short name and an escaped UTF-8 value, while the others get
 * their dotted number and the value's DER in hexadecimal.
 */
#include "brastell/crypto/distinguished_name.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>

#include <algorithm>
#include <array>
#include <vector>

namespace sorlen::brastell::crypto {

namespace {

struct ShortName {
  int nid;
  const char* text;
};

// In output order.
constexpr std::array<ShortName, 9> kShortNames{{
    {NID_serialNumber, "SERIALNUMBER"},
    {NID_commonName, "CN"},
    {NID_organizationalUnitName, "OU"},
    {NID_organizationName, "O"},
    {NID_postalCode, "POSTALCODE"},
    {NID_streetAddress, "STREET"},
    {NID_localityName, "L"},
    {NID_stateOrProvinceName, "ST"},
    {NID_countryName, "C"},
}};

// The position in kShortNames doubles as the sort key. An unlisted type gets the table's size, 9,
// one past the last entry, so it sorts behind every listed one and FormatAttribute can recognise
// it.
std::size_t Rank(int nid) {
  for (std::size_t i = 0; i < kShortNames.size(); ++i) {
    if (kShortNames[i].nid == nid) return i;
  }
  return kShortNames.size();
}

std::string Utf8Value(const ASN1_STRING* value) {
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, value);
  // On failure nothing was allocated, so there is nothing to free and the value becomes empty
  // text.
  if (length < 0) return {};
  std::string text(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
  OPENSSL_free(utf8);
  return text;
}

std::string EscapeValue(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    bool escape = false;
    switch (c) {
      case ',': case '+': case '"': case '\\': case '<': case '>': case ';':
        escape = true;
        break;
      case ' ':
        escape = i == 0 || i + 1 == value.size();
        break;
      case '#':
        escape = i == 0;
        break;
      default:
        break;
    }
    if (escape) out += '\\';
    out += c;
  }
  return out;
}

std::string DottedType(const ASN1_OBJECT* type) {
  char text[128];
  const int length = OBJ_obj2txt(text, sizeof text, type, 1);
  // OBJ_obj2txt returns the length the full text needs, which can exceed the buffer, so the count
  // is capped at the 127 characters that fit before the NUL.
  return length > 0 ? std::string(text, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof text - 1))
                    : std::string();
}

std::string HexDer(const ASN1_STRING* value) {
  ASN1_TYPE* any = ASN1_TYPE_new();
  std::string hex;
  // Wrapping the string in an ASN1_TYPE makes the encoder write tag and length too: a UTF8String
  // "A" gives 0c0141.
  if (any != nullptr && ASN1_TYPE_set1(any, ASN1_STRING_type(value), value) == 1) {
    unsigned char* der = nullptr;
    const int length = i2d_ASN1_TYPE(any, &der);
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < length; ++i) {
      hex += kDigits[der[i] >> 4];
      hex += kDigits[der[i] & 0x0f];
    }
    OPENSSL_free(der);
  }
  ASN1_TYPE_free(any);
  return hex;
}

std::string FormatAttribute(const X509_NAME_ENTRY* entry) {
  const ASN1_OBJECT* type = X509_NAME_ENTRY_get_object(entry);
  const ASN1_STRING* value = X509_NAME_ENTRY_get_data(entry);
  const std::size_t rank = Rank(OBJ_obj2nid(type));
  if (rank == kShortNames.size()) return DottedType(type) + "=#" + HexDer(value);
  return std::string(kShortNames[rank].text) + "=" + EscapeValue(Utf8Value(value));
}

std::string DropBlanksAfterCommas(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // This runs on the finished line, so a blank after an escaped comma inside a value goes as
    // well: "O=Acme\, Inc" becomes "O=Acme\,Inc". One blank is dropped per comma.
    if (text[i] == ',' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return out;
}

}  // namespace

std::string FormatDistinguishedName(const X509_NAME* name) {
  struct Attribute {
    std::size_t rank;
    std::string text;
  };
  std::vector<Attribute> attributes;
  // The certificate lists the least specific attribute first; RFC 2253 starts from the other end.
  for (int i = X509_NAME_entry_count(name) - 1; i >= 0; --i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
    attributes.push_back({Rank(OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry))), FormatAttribute(entry)});
  }
  // The sort must be stable: attributes of equal rank, such as two OU entries or several unlisted
  // types, keep the reversed order from the loop above.
  std::stable_sort(attributes.begin(), attributes.end(),
                   [](const Attribute& a, const Attribute& b) { return a.rank < b.rank; });
  std::string text;
  for (const Attribute& attribute : attributes) {
    if (!text.empty()) text += ',';
    text += attribute.text;
  }
  return DropBlanksAfterCommas(std::move(text));
}

}  // namespace sorlen::brastell::crypto
