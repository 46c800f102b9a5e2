/*
 * Checks the rights a user gets from the text of the role. Each row sets just the role on a new
 * user and asks all the permission methods, so a right given too widely shows up as well as a
 * missing one.
 */
#include "domain/user.h"

#include <gtest/gtest.h>

#include <string>

namespace sorlen::domain {
namespace {

TEST(UserTest, RightsFollowTheExactRoleText) {
  struct Case {
    std::string role;
    bool configure, manage_users, reports, void_tx, reconcile, expenses;
  };
  // Supervisor has everything except configuring the system and managing users. An unknown role,
  // another letter case or a stray blank gives no rights at all, so "Admin " ends up with as
  // little as "Cajero".
  const Case cases[] = {
      {"Admin", true, true, true, true, true, true},
      {"Supervisor", false, false, true, true, true, true},
      {"Cajero", false, false, false, false, false, false},
      {"admin", false, false, false, false, false, false},
      {"ADMIN", false, false, false, false, false, false},
      {"supervisor", false, false, false, false, false, false},
      {"Admin ", false, false, false, false, false, false},
      {" Admin", false, false, false, false, false, false},
      {"", false, false, false, false, false, false},
      {"Contador", false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    User user;
    user.Role = c.role;
    EXPECT_EQ(user.CanConfigureSystem(), c.configure) << '"' << c.role << '"';
    EXPECT_EQ(user.CanManageUsers(), c.manage_users) << '"' << c.role << '"';
    EXPECT_EQ(user.CanViewReports(), c.reports) << '"' << c.role << '"';
    EXPECT_EQ(user.CanVoidTransactions(), c.void_tx) << '"' << c.role << '"';
    EXPECT_EQ(user.CanReconcile(), c.reconcile) << '"' << c.role << '"';
    EXPECT_EQ(user.CanEnterExpenses(), c.expenses) << '"' << c.role << '"';
  }
}

// The name matches a role word on purpose, while the role itself grants neither right.
TEST(UserTest, TheUserNameGrantsNothing) {
  User user;
  user.Username = "admin";
  user.Role = "Cajero";
  EXPECT_FALSE(user.CanManageUsers());
  EXPECT_FALSE(user.CanConfigureSystem());
}

}  // namespace
}  // namespace sorlen::domain
