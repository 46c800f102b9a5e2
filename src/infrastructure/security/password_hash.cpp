#include "infrastructure/security/password_hash.h"

#include <crypt.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

namespace sorlen::infrastructure::security {

namespace {

// With a null entropy pointer crypt_gensalt_rn draws the salt from getrandom(2).
static_assert(CRYPT_GENSALT_IMPLEMENTS_AUTO_ENTROPY, "salts must come from the operating system's random source");

constexpr const char* kPrefix = "$2a$";
constexpr unsigned long kCost = 10;
constexpr std::string_view kHashStart = "$2a$10$";
constexpr std::size_t kHashLength = 60;

// struct crypt_data is 32 KiB: too large for a worker's stack. It also holds the password
// and intermediate state, so it is wiped before it is freed.
struct CryptDataDeleter {
  void operator()(crypt_data* data) const {
    OPENSSL_cleanse(data, sizeof *data);
    delete data;
  }
};
using CryptData = std::unique_ptr<crypt_data, CryptDataDeleter>;

// Zeroed, as the library asks before the first use.
CryptData NewCryptData() { return CryptData(new crypt_data{}); }

bool IsBcryptBase64(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '/';
}

// "$2a$", "$2b$" or "$2y$", a cost from 04 to 31, "$", then 22 salt and 31 hash characters.
// Anything else is refused before the library sees it, since crypt() would also accept
// the settings of other, weaker algorithms.
bool IsBcryptHash(std::string_view hash) {
  if (hash.size() != kHashLength) return false;
  if (hash.substr(0, 2) != "$2" || std::string_view("aby").find(hash[2]) == std::string_view::npos) return false;
  if (hash[3] != '$' || hash[6] != '$') return false;
  if (hash[4] < '0' || hash[4] > '9' || hash[5] < '0' || hash[5] > '9') return false;
  const int cost = (hash[4] - '0') * 10 + (hash[5] - '0');
  if (cost < 4 || cost > 31) return false;
  return std::all_of(hash.begin() + 7, hash.end(), IsBcryptBase64);
}

// The library takes C strings: a NUL byte would silently end the password early.
bool IsHashable(std::string_view password) {
  return password.size() <= kMaxPasswordBytes && password.find('\0') == std::string_view::npos;
}

// Hashes the password with the setting (a salt or a whole hash); null on failure.
// Both texts are copied into the data block so that they are wiped with it.
const char* Crypt(crypt_data& data, std::string_view password, std::string_view setting) {
  if (setting.size() >= sizeof data.setting) return nullptr;
  std::memcpy(data.input, password.data(), password.size());
  data.input[password.size()] = '\0';
  std::memcpy(data.setting, setting.data(), setting.size());
  data.setting[setting.size()] = '\0';
  return crypt_rn(data.input, data.setting, &data, sizeof data);
}

}  // namespace

base::Result<std::string> HashPassword(std::string_view password) {
  if (password.size() > kMaxPasswordBytes) {
    return base::Fail("bcrypt: password length exceeds 72 bytes", base::ErrorKind::InvalidInput);
  }
  if (!IsHashable(password)) return base::Fail("bcrypt: password contains a NUL byte", base::ErrorKind::InvalidInput);

  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn(kPrefix, kCost, nullptr, 0, salt, sizeof salt) == nullptr) {
    return base::Fail("bcrypt: cannot make a salt: " + std::generic_category().message(errno));
  }
  auto data = NewCryptData();
  const char* hashed = Crypt(*data, password, salt);
  if (hashed == nullptr) return base::Fail("bcrypt: hashing failed: " + std::generic_category().message(errno));
  std::string hash(hashed);
  if (hash.size() != kHashLength || !hash.starts_with(kHashStart)) return base::Fail("bcrypt: unexpected hash form");
  return hash;
}

bool CheckPassword(std::string_view hash, std::string_view password) {
  if (!IsBcryptHash(hash) || !IsHashable(password)) return false;
  auto data = NewCryptData();
  const char* computed = Crypt(*data, password, hash);
  if (computed == nullptr || std::strlen(computed) != hash.size()) return false;
  return CRYPTO_memcmp(computed, hash.data(), hash.size()) == 0;
}

std::string_view DummyPasswordHash() { return "$2a$10$77qbUmm2KVywPAaKQPcrW.FoPEspqQmGdXj7hiVUQBot0DxmOAoEu"; }

}  // namespace sorlen::infrastructure::security
