// The tests' lock waiter for one row: it counts the sessions that wait for that row, however the
// holder took it, and none that wait for another row.
#include <gtest/gtest.h>

#include <cstdint>
#include <pqxx/pqxx>
#include <string>
#include <thread>
#include <vector>

#include "infrastructure/persistence/persistence_fixture.h"

namespace sorlen::testing {
namespace {

class RowLockWaitersTest : public PersistenceTest {
 protected:
  std::int64_t NewAccount(const std::string& name) {
    return std::stoll(Scalar("INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) VALUES ('" +
                             name + "', 'Ahorros', 10, now(), now()) RETURNING id"));
  }
};

TEST_F(RowLockWaitersTest, CountsTheSessionsWaitingForThatRowOnly) {
  struct Case {
    const char* name;
    const char* hold;  // what the holder runs on the row, %s standing for its id
    const char* wait;  // what each waiter runs on it
  };
  const Case kCases[] = {
      {"locked", "SELECT id FROM accounts WHERE id = %s FOR UPDATE", "SELECT id FROM accounts WHERE id = %s FOR UPDATE"},
      {"updated", "UPDATE accounts SET name = name || '+' WHERE id = %s",
       "UPDATE accounts SET initial_balance = 20 WHERE id = %s"},
  };
  for (const Case& c : kCases) {
    const std::int64_t held = NewAccount(std::string("Caja ") + c.name);
    const std::int64_t other = NewAccount(std::string("Banco ") + c.name);
    // The row as committed has moved from where it was inserted.
    Run("UPDATE accounts SET updated_at = now() WHERE id = " + std::to_string(held));
    const auto on_held = [&](std::string sql) { return sql.replace(sql.find("%s"), 2, std::to_string(held)); };

    auto holder = db_.Connect();
    pqxx::work holding(*holder);
    holding.exec(on_held(c.hold));
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
      waiters.emplace_back([&] {
        auto connection = db_.Connect();
        pqxx::work waiting(*connection);
        waiting.exec(on_held(c.wait));
        waiting.commit();
      });
    }

    EXPECT_TRUE(WaitForRowLockWaiters("accounts", held, 2)) << c.name;
    EXPECT_EQ(RowLockWaiters("accounts", held), 2) << c.name;
    EXPECT_EQ(RowLockWaiters("accounts", other), 0) << c.name;
    EXPECT_EQ(LockWaiters(), 2) << c.name;
    holding.commit();
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(RowLockWaiters("accounts", held), 0) << c.name;
  }
}

}  // namespace
}  // namespace sorlen::testing
