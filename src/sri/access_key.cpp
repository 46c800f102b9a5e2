/*
 * Builds, checks and takes apart access keys. GenerateAccessKey only joins text and appends the
 * check digit from ComputeMod11, so CheckKeySeries and CheckSequential have to be called
 * beforehand to refuse parts of the wrong shape, and NewNumericCode supplies the eight random
 * digits. SplitAccessKey goes the other way by fixed positions, and IssueDate turns the date
 * digits it cut out into a date. Nothing is kept between calls.
 */
#include "sri/access_key.h"

#include <openssl/rand.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace sorlen::sri {

namespace {

constexpr std::size_t kKeyLength = 49;
constexpr std::uint32_t kNumericCodeRange = 100'000'000;
// The largest multiple of the range that fits in 32 bits: draws at or above it are
// thrown away so every code is equally likely.
constexpr std::uint32_t kUnbiasedLimit = 4'200'000'000U;

// Pads with leading zeros, so 42 becomes "00000042"; a shorter code would shift the key's later
// positions.
std::string EightDigits(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08u", static_cast<unsigned>(value));
  return buffer;
}

// The empty test is needed because find_first_not_of also returns npos for empty text.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

base::Status CheckCode(std::string_view code, std::string_view what) {
  if (code.size() == 3 && AllDigits(code)) return {};
  return base::Fail("el código de " + std::string(what) + " debe tener 3 dígitos (se recibió \"" + std::string(code) +
                        "\")",
                    base::ErrorKind::InvalidInput);
}

}  // namespace

base::Status CheckIssuerRuc(std::string_view ruc) {
  if (ruc.size() == 13 && AllDigits(ruc) && ruc.ends_with("001")) return {};
  return base::Fail("el RUC del emisor debe tener 13 dígitos y terminar en 001 (se recibió \"" + std::string(ruc) +
                        "\")",
                    base::ErrorKind::InvalidInput);
}

base::Status CheckKeySeries(base::Date date, std::string_view ruc, std::string_view establishment,
                            std::string_view emissionPoint) {
  // The checks run in order and the first failure is returned, so the caller sees one error at a
  // time.
  if (auto checked = CheckIssuerRuc(ruc); !checked) return checked;
  if (auto checked = CheckCode(establishment, "establecimiento"); !checked) return checked;
  if (auto checked = CheckCode(emissionPoint, "punto de emisión"); !checked) return checked;
  // The key prints the year with %04d, which pads but never cuts: a five-digit year would make the
  // key 50 characters long.
  if (date.Year() < 1000 || date.Year() > 9999) {
    return base::Fail("la fecha de emisión " + date.ToLatin() + " no es válida", base::ErrorKind::InvalidInput);
  }
  return {};
}

base::Status CheckSequential(std::string_view sequential) {
  if (sequential.size() == 9 && AllDigits(sequential) && sequential != "000000000") return {};
  return base::Fail("el secuencial debe estar entre 1 y 999999999 (se recibió \"" + std::string(sequential) + "\")",
                    base::ErrorKind::InvalidInput);
}

std::string GenerateAccessKey(base::Date date, std::string_view codDoc, std::string_view ruc, int environment,
                              int /*emissionType*/, std::string_view establishment, std::string_view emissionPoint,
                              std::string_view sequential, std::string_view numericCode) {
  char dateDigits[16];
  std::snprintf(dateDigits, sizeof dateDigits, "%02u%02u%04d", date.Day(), date.Month(), date.Year());
  std::string key = dateDigits;
  key += codDoc;
  key += ruc;
  // Takes one position only while environment is a single digit from 0 to 9; nothing here checks
  // that.
  key += std::to_string(environment);
  key += establishment;
  key += emissionPoint;
  key += sequential;
  key += numericCode;
  key += '1';
  // The check digit covers the 48 characters joined so far, so it must come last. ComputeMod11
  // returns 0 to 9, which always fits one character.
  key += static_cast<char>('0' + ComputeMod11(key));
  return key;
}

int ComputeMod11(std::string_view digits) {
  int sum = 0;
  int weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int value = *it >= '0' && *it <= '9' ? *it - '0' : 0;
    sum += value * weight;
    // The weight returns to 2 after 7, so the seventh character from the end weighs the same as
    // the last.
    weight = weight == 7 ? 2 : weight + 1;
  }
  // For "123" the sum is 3*2 + 2*3 + 1*4 = 16, the remainder 5 and the digit 6. The remainder is 0
  // to 10, so check is 1 to 11 and the two-digit results need the cases below: "6" sums to 12,
  // gives 10 and returns 1.
  const int check = 11 - sum % 11;
  if (check == 11) return 0;
  if (check == 10) return 1;
  return check;
}

base::Result<std::string> NewNumericCode() {
  for (;;) {
    unsigned char bytes[4];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
      return base::Fail("no se pudo obtener un número aleatorio seguro para la clave de acceso");
    }
    const std::uint32_t draw = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                               (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    // The limit holds 42 whole ranges: 4199999999 is kept and gives 99999999, while 4200000000 is
    // drawn again. About 2% of draws are repeated, so the loop rarely runs twice.
    if (draw < kUnbiasedLimit) return EightDigits(draw % kNumericCodeRange);
  }
}

std::optional<base::Date> AccessKeyParts::IssueDate() const {
  if (DateDigits.size() != 8) return std::nullopt;
  // Puts the slashes back for ParseLatin: "12062025" becomes "12/06/2025".
  const std::string latin = DateDigits.substr(0, 2) + "/" + DateDigits.substr(2, 2) + "/" + DateDigits.substr(4, 4);
  return base::Date::ParseLatin(latin);
}

std::optional<AccessKeyParts> SplitAccessKey(std::string_view key) {
  if (key.size() != kKeyLength) return std::nullopt;
  // Positions count from 1, hence the subtraction. Only the length was checked, so fields may hold
  // non-digits, and the check digit is not verified. Positions 48 and 49, emission type and check
  // digit, are not returned.
  auto at = [&](std::size_t position, std::size_t length) { return std::string(key.substr(position - 1, length)); };
  return AccessKeyParts{
      .DateDigits = at(1, 8),
      .CodDoc = at(9, 2),
      .Ruc = at(11, 13),
      .Environment = at(24, 1),
      .Establishment = at(25, 3),
      .EmissionPoint = at(28, 3),
      .Sequential = at(31, 9),
      .NumericCode = at(40, 8),
  };
}

}  // namespace sorlen::sri
