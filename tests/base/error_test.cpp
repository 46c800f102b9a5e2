#include "base/error.h"

#include <gtest/gtest.h>

namespace sorlen::base {
namespace {

TEST(ErrorTest, WrapBuildsColonChainAndKeepsCause) {
  Error root("sql: no rows in result set", ErrorKind::NoRows);
  Error middle = Error::Wrap(root, "failed to get account");
  Error top = Error::Wrap(middle, "error al obtener la cuenta");

  EXPECT_EQ(top.Message(), "error al obtener la cuenta: failed to get account: sql: no rows in result set");
  EXPECT_TRUE(IsNoRows(top));
  EXPECT_FALSE(IsDeadline(top));
  EXPECT_EQ(top.Root().Message(), "sql: no rows in result set");
  ASSERT_NE(top.Cause(), nullptr);
  EXPECT_EQ(top.Cause()->Message(), "failed to get account: sql: no rows in result set");
}

TEST(ErrorTest, WrapAsKeepsCauseUnderAnOwnText) {
  Error top = Error::WrapAs(Error("boom", ErrorKind::DeadlineExceeded), "no migration found for version 7: boom");
  EXPECT_EQ(top.Message(), "no migration found for version 7: boom");
  EXPECT_TRUE(IsDeadline(top));
}

TEST(ErrorTest, ACodeIsFoundAnywhereInTheChain) {
  Error coded = Error("ERROR: invalid input (SQLSTATE 22023)", ErrorKind::Database).WithCode("22023");
  Error top = Error::Wrap(Error::Wrap(coded, "failed to read"), "error al leer");
  EXPECT_EQ(coded.Code(), "22023");
  EXPECT_TRUE(top.HasCode("22023"));
  EXPECT_FALSE(top.HasCode("2202"));
  // No code is not the empty code.
  EXPECT_FALSE(Error("sin código").HasCode(""));
}

TEST(ErrorTest, ResultCarriesErrorValue) {
  auto divide = [](int a, int b) -> Result<int> {
    if (b == 0) return Fail("división por cero", ErrorKind::InvalidInput);
    return a / b;
  };
  EXPECT_EQ(divide(6, 3).value(), 2);
  auto failed = divide(1, 0);
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(failed.error().Is(ErrorKind::InvalidInput));
}

}  // namespace
}  // namespace sorlen::base
