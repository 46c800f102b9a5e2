/*
 * Runs one set of rules against two credential stores, so that the in-memory store can stand in
 * for the Secret Service without behaving differently. Each TEST_P body runs once per backend,
 * with SetUp building the store to use. Tests write mostly through the Save helper, which notes
 * the service and account so that TearDown can remove them. The Get helper turns a result or its
 * error into one string that can be compared directly.
 */
#include "infrastructure/security/credential_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "infrastructure/security/memory_credential_store.h"
#include "infrastructure/security/secret_service_store.h"
#include "infrastructure/security/secret_service_guard.h"

namespace sorlen::infrastructure::security {
namespace {

enum class Backend { Memory, SecretService };

const char* Name(Backend backend) { return backend == Backend::Memory ? "Memory" : "SecretService"; }
// GoogleTest finds this by argument lookup and uses it to show the parameter by name instead of as
// a number.
void PrintTo(Backend backend, std::ostream* os) { *os << Name(backend); }

// The rules every store keeps, run against the in-memory fake and the real Secret Service.
class CredentialStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Memory) {
      store_ = std::make_unique<MemoryCredentialStore>();
      return;
    }
    store_ = std::make_unique<SecretServiceStore>();
    RequireSecretService(*store_);
  }

  void TearDown() override {
    // Results are ignored because a test may already have deleted the entry.
    for (const auto& [service, account] : written_) (void)store_->Delete(service, account);
  }

  void Save(const std::string& service, const std::string& account, const std::string& secret) {
    // Noted before the call, so an entry is cleaned up even if the save stores it and then reports
    // an error. Saving the same pair twice leaves one note, as this is a set.
    written_.insert({service, account});
    const auto saved = store_->Save(service, account, secret);
    ASSERT_TRUE(saved.has_value()) << account << ": " << saved.error().Message();
  }

  std::string Get(const std::string& service, const std::string& account) {
    const auto got = store_->Get(service, account);
    // The angle brackets keep an error apart from a secret with the same text: a missing entry
    // reads as <credential not found>.
    return got.has_value() ? *got : "<" + got.error().Message() + ">";
  }

  const std::string service_ = UniqueTestService("a");
  // Lets a test store the same account name under two services.
  const std::string other_service_ = UniqueTestService("b");
  std::unique_ptr<CredentialStore> store_;
  std::set<std::pair<std::string, std::string>> written_;
};

TEST_P(CredentialStoreTest, SecretsReadBackByteForByte) {
  // The empty secret must come back as a stored value and not as a missing entry. The last case is
  // exactly as long as the limit allows.
  const std::string kCases[] = {"s3cret", "contraseña €ñ", "", "line\nbreak \"quoted\" \\ tab\t",
                                std::string(kMaxSecretBytes, 'k')};
  int n = 0;
  for (const auto& secret : kCases) {
    // Gives each case an account of its own, 1790011223000 to 1790011223004, so no secret
    // overwrites another.
    const std::string account = "179001122300" + std::to_string(n++);
    Save(service_, account, secret);
    EXPECT_EQ(Get(service_, account), secret) << account;
  }
}

TEST_P(CredentialStoreTest, SavingAgainReplacesTheSecret) {
  Save(service_, "1790011223001", "primera");
  Save(service_, "1790011223001", "segunda");
  EXPECT_EQ(Get(service_, "1790011223001"), "segunda");
}

TEST_P(CredentialStoreTest, EntriesAreKeyedByServiceAndAccount) {
  Save(service_, "1790011223001", "one");
  Save(service_, "0990011223001", "two");
  Save(other_service_, "1790011223001", "three");
  EXPECT_EQ(Get(service_, "1790011223001"), "one");
  EXPECT_EQ(Get(service_, "0990011223001"), "two");
  EXPECT_EQ(Get(other_service_, "1790011223001"), "three");
  // Lookups match whole names: this one is a stored account without its last digit, and the empty
  // name below must not act as a wildcard.
  EXPECT_EQ(Get(service_, "179001122300"), "<credential not found>");
  EXPECT_EQ(Get(service_, ""), "<credential not found>");
}

TEST_P(CredentialStoreTest, MissingEntriesAreNotFound) {
  const auto got = store_->Get(service_, "1790011223001");
  ASSERT_FALSE(got.has_value());
  EXPECT_TRUE(got.error().Is(base::ErrorKind::NotFound));
  EXPECT_EQ(got.error().Message(), "credential not found");
  const auto deleted = store_->Delete(service_, "1790011223001");
  ASSERT_FALSE(deleted.has_value());
  EXPECT_TRUE(deleted.error().Is(base::ErrorKind::NotFound));
}

TEST_P(CredentialStoreTest, DeleteRemovesOnlyThatEntry) {
  Save(service_, "1790011223001", "one");
  Save(service_, "0990011223001", "two");
  ASSERT_TRUE(store_->Delete(service_, "1790011223001").has_value());
  EXPECT_EQ(Get(service_, "1790011223001"), "<credential not found>");
  EXPECT_EQ(Get(service_, "0990011223001"), "two");
}

TEST_P(CredentialStoreTest, OversizedSecretIsRefusedAndTheOldOneKept) {
  Save(service_, "1790011223001", "old");
  // One byte over the limit, 2561 in all. It calls the store directly because the helper would
  // treat the refusal as a test failure.
  const auto saved = store_->Save(service_, "1790011223001", std::string(kMaxSecretBytes + 1, 'k'));
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().Message(), "the secret is longer than 2560 bytes");
  EXPECT_TRUE(saved.error().Is(base::ErrorKind::InvalidInput));
  EXPECT_EQ(Get(service_, "1790011223001"), "old");
}

TEST_P(CredentialStoreTest, NamesMustBeText) {
  // Bytes that never occur in UTF-8, a NUL inside the name, and a two-byte sequence cut off after
  // its first byte. The explicit length 9 keeps the text after the NUL, and the blank there stops
  // the digits from being read as part of the escape.
  const std::string kCases[] = {"\xff\xfe", std::string("17900\0 11", 9), "caf\xc3"};
  for (const auto& name : kCases) {
    const auto saved = store_->Save(service_, name, "x");
    ASSERT_FALSE(saved.has_value()) << name;
    EXPECT_EQ(saved.error().Message(), "credential names must be UTF-8 text");
    // Here the bad name is the service, while Save and Delete get it as the account, so both
    // positions are checked.
    EXPECT_TRUE(store_->Get(name, "1790011223001").error().Is(base::ErrorKind::InvalidInput));
    EXPECT_TRUE(store_->Delete(service_, name).error().Is(base::ErrorKind::InvalidInput));
  }
}

// The names become the last part of each test's name, such as
// Stores/CredentialStoreTest.DeleteRemovesOnlyThatEntry/Memory.
INSTANTIATE_TEST_SUITE_P(Stores, CredentialStoreTest, ::testing::Values(Backend::Memory, Backend::SecretService),
                         [](const auto& info) { return std::string(Name(info.param)); });

}  // namespace
}  // namespace sorlen::infrastructure::security
