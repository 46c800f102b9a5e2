#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/components/dialog_fixture.h"

namespace sorlen::testing {

// The user dialogs over the real user service, with an administrator, "gerente", to act as.
class UserDialogTest : public DialogTest {
 protected:
  UserDialogTest() {
    domain::User nobody;
    nobody.Role = "Admin";
    EXPECT_TRUE(Users().CreateUser(Ctx(), "gerente", "secreto12", "Ana", "Pérez", "Admin", nobody));
    admin_ = *Users().Login(Ctx(), "gerente", "secreto12");
  }

  ui::UserService& Users() { return *ui_.services.UserService; }
  static base::Context Ctx() { return base::Context::Background(); }

  // Beto Ruiz with that username and role and the password "clave-segura", created by the
  // administrator.
  domain::User Create(const std::string& username, const std::string& role) {
    EXPECT_TRUE(Users().CreateUser(Ctx(), username, "clave-segura", "Beto", "Ruiz", role, admin_));
    return *Users().Login(Ctx(), username, "clave-segura");
  }

  domain::User admin_;
};

}  // namespace sorlen::testing
