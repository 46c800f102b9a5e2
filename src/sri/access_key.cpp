#include "sri/access_key.h"

#include <openssl/rand.h>

#include <cstdint>
#include <cstdio>

namespace sorlen::sri {

namespace {

constexpr std::size_t kKeyLength = 49;
constexpr std::uint32_t kNumericCodeRange = 100'000'000;
// The largest multiple of the range that fits in 32 bits: draws at or above it are
// thrown away so every code is equally likely.
constexpr std::uint32_t kUnbiasedLimit = 4'200'000'000U;

std::string EightDigits(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08u", static_cast<unsigned>(value));
  return buffer;
}

}  // namespace

std::string GenerateAccessKey(base::Date date, std::string_view codDoc, std::string_view ruc, int environment,
                              int /*emissionType*/, std::string_view establishment, std::string_view emissionPoint,
                              std::string_view sequential, std::string_view numericCode) {
  char dateDigits[16];
  std::snprintf(dateDigits, sizeof dateDigits, "%02u%02u%04d", date.Day(), date.Month(), date.Year());
  std::string key = dateDigits;
  key += codDoc;
  key += ruc;
  key += std::to_string(environment);
  key += establishment;
  key += emissionPoint;
  key += sequential;
  key += numericCode;
  key += '1';
  key += static_cast<char>('0' + ComputeMod11(key));
  return key;
}

int ComputeMod11(std::string_view digits) {
  int sum = 0;
  int weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int value = *it >= '0' && *it <= '9' ? *it - '0' : 0;
    sum += value * weight;
    weight = weight == 7 ? 2 : weight + 1;
  }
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
    if (draw < kUnbiasedLimit) return EightDigits(draw % kNumericCodeRange);
  }
}

std::optional<base::Date> AccessKeyParts::IssueDate() const {
  if (DateDigits.size() != 8) return std::nullopt;
  const std::string latin = DateDigits.substr(0, 2) + "/" + DateDigits.substr(2, 2) + "/" + DateDigits.substr(4, 4);
  return base::Date::ParseLatin(latin);
}

std::optional<AccessKeyParts> SplitAccessKey(std::string_view key) {
  if (key.size() != kKeyLength) return std::nullopt;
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
