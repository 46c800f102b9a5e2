/*
 * Covers what only the in-memory store offers: FailWith, which makes its calls fail on demand, and
 * SaveCalls, which counts saves.
 */
#include "infrastructure/security/memory_credential_store.h"

#include <gtest/gtest.h>

namespace sorlen::infrastructure::security {
namespace {

TEST(MemoryCredentialStoreTest, FailWithActsAsAnUnreachableStoreUntilCleared) {
  MemoryCredentialStore store;
  ASSERT_TRUE(store.Save("Sorlen", "1790011223001", "old").has_value());
  store.FailWith(base::Error("secret service: unreachable"));

  const auto saved = store.Save("Sorlen", "1790011223001", "new");
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().Message(), "secret service: unreachable");
  EXPECT_EQ(store.Get("Sorlen", "1790011223001").error().Message(), "secret service: unreachable");
  EXPECT_EQ(store.Delete("Sorlen", "1790011223001").error().Message(), "secret service: unreachable");
  // The save that failed on demand counts as well as the first one, giving 2.
  EXPECT_EQ(store.SaveCalls(), 2u);

  store.FailWith(std::nullopt);
  // Still the first secret: the failed save changed nothing, and neither did the failed delete.
  EXPECT_EQ(store.Get("Sorlen", "1790011223001").value(), "old");
}

TEST(MemoryCredentialStoreTest, RefusedSavesDoNotReachTheStorage) {
  MemoryCredentialStore store;
  EXPECT_FALSE(store.Save("Sorlen", "1790011223001", std::string(kMaxSecretBytes + 1, 'k')).has_value());
  // The size check comes before the counter, so a refused secret leaves it at 0, unlike a save
  // stopped by FailWith.
  EXPECT_EQ(store.SaveCalls(), 0u);
}

}  // namespace
}  // namespace sorlen::infrastructure::security
