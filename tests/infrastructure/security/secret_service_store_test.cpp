/*
 * Tests SecretServiceStore against a running Secret Service and against a bus address where nobody
 * listens. The fixture first makes sure that a service answers, works under a service name
 * carrying the process id, and deletes its entry afterwards. One test looks the entry up through
 * libsecret itself, so attributes and label are checked without the store's own lookup. The
 * unreachable case changes the environment and therefore runs in a child process.
 */
#include "infrastructure/security/secret_service_store.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "infrastructure/security/secret_service_guard.h"
#include "support/test_env.h"

namespace sorlen::infrastructure::security {
namespace {

namespace fs = std::filesystem;

class SecretServiceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { RequireSecretService(store_); }
  // Runs after a failed or skipped test too. The result is dropped, since the entry may not exist,
  // as after the time-out test.
  void TearDown() override { (void)store_.Delete(service_, "1790011223001"); }

  const std::string service_ = UniqueTestService("item");
  SecretServiceStore store_;
};

// Other tools and later versions find the entry by these attributes, so they must not drift.
TEST_F(SecretServiceStoreTest, OneItemOfTheSchemaPerEntry) {
  ASSERT_TRUE(store_.Save(service_, "1790011223001", "primera").has_value());
  // Same service and account with another secret: this has to replace the item, or the search
  // below would find two.
  ASSERT_TRUE(store_.Save(service_, "1790011223001", "segunda").has_value());

  // The table has no destroy functions, so it only borrows its keys and values; service_ must stay
  // alive until the search is over.
  GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attributes, const_cast<char*>("xdg:schema"), const_cast<char*>("com.sorlen.Credential"));
  g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(service_.c_str()));
  g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>("1790011223001"));
  GError* error = nullptr;
  // Without SECRET_SEARCH_ALL at most one item comes back and a duplicate would go unseen. No
  // schema is passed, so its name is matched through the xdg:schema attribute.
  GList* items = secret_service_search_sync(nullptr, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, &error);
  g_hash_table_unref(attributes);
  ASSERT_EQ(error, nullptr) << error->message;

  ASSERT_EQ(g_list_length(items), 1u);
  auto* item = static_cast<SecretItem*>(items->data);
  gchar* label = secret_item_get_label(item);
  EXPECT_EQ(std::string(label), service_ + ":1790011223001");
  g_free(label);
  // Releases the list and the item references together, so item must not be used after this.
  g_list_free_full(items, g_object_unref);
}

TEST_F(SecretServiceStoreTest, ACallPastItsTimeOutFailsAndStoresNothing) {
  // A limit of zero has passed before the service can reply, which reaches the time-out path
  // without a slow service.
  SecretServiceStore expired(std::chrono::milliseconds::zero());
  const auto saved = expired.Save(service_, "1790011223001", "secreto");
  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(saved.error().Is(base::ErrorKind::DeadlineExceeded));
  EXPECT_EQ(saved.error().Message(), "the secret service did not answer in time");
  // Asks through the fixture's store, because expired would time out here as well and tell nothing
  // about the entry.
  EXPECT_TRUE(store_.Get(service_, "1790011223001").error().Is(base::ErrorKind::NotFound));
}

// Run in a child process: the session bus connection is made once per process.
// Also points libsecret's file backend at a folder, to show that no call falls back to it.
int UseStoreWithoutSecretService() {
  sorlen::testing::TempDir dir;
  const std::string root = dir.Path().string();
  // No socket exists at this path, so connecting fails. The variables have to be set before the
  // store makes the first connection.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-bus").c_str(), 1);
  setenv("HOME", root.c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  setenv("SECRET_BACKEND", "file", 1);
  setenv("SECRET_FILE_TEST_PATH", (root + "/fallback.keyring").c_str(), 1);
  setenv("SECRET_FILE_TEST_PASSWORD", "pw", 1);

  SecretServiceStore store;
  const auto saved = store.Save("sorlen-test-unreachable", "1790011223001", "secreto");
  const auto got = store.Get("sorlen-test-unreachable", "1790011223001");
  // The home, the data folder, the socket path and the fallback keyring all lie under this folder,
  // so one look covers them.
  const bool nothing_written = fs::is_empty(dir.Path());
  std::fprintf(stderr, "save: %s\nget: %s\nfiles written: %s\n",
               saved ? "ok" : saved.error().Message().c_str(), got ? "ok" : got.error().Message().c_str(),
               nothing_written ? "none" : "some");
  // An unreachable store must not look like a missing entry, nor tell the secret.
  const bool sound = !saved && !got && !got.error().Is(base::ErrorKind::NotFound) && nothing_written &&
                     saved.error().Message().find("secreto") == std::string::npos;
  return sound ? 0 : 1;
}

TEST(SecretServiceStoreUnreachableTest, FailsAndWritesNothingElsewhere) {
  // The threadsafe style starts the test program anew for the child, which therefore inherits no
  // bus connection from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(UseStoreWithoutSecretService()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sorlen::infrastructure::security
