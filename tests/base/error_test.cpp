/*
 * Checks errors that are stacked on a cause, and how facts from lower levels are found again from
 * the top. Message joins the texts that Wrap adds, while Root and Cause walk down the chain, and
 * kinds and codes are searched for along it. ExplainedCause and LogText then separate the words
 * meant for the user from those that only the log needs.
 */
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
  // Unlike Wrap, WrapAs uses the given text as the whole message. Here "boom" appears because the
  // caller wrote it, not because it was appended, and the kind of the cause is still found.
  Error top = Error::WrapAs(Error("boom", ErrorKind::DeadlineExceeded), "no migration found for version 7: boom");
  EXPECT_EQ(top.Message(), "no migration found for version 7: boom");
  EXPECT_TRUE(IsDeadline(top));
}

TEST(ErrorTest, ACodeIsFoundAnywhereInTheChain) {
  Error coded = Error("ERROR: invalid input (SQLSTATE 22023)", ErrorKind::Database).WithCode("22023");
  Error top = Error::Wrap(Error::Wrap(coded, "failed to read"), "error al leer");
  EXPECT_EQ(coded.Code(), "22023");
  EXPECT_TRUE(top.HasCode("22023"));
  // A code has to match in full; 2202 is merely the start of 22023.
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

TEST(ErrorTest, OutsideWordsAreFoundForTheLogAndTheirSpanishForThePerson) {
  // Explain puts the Spanish sentence on top and keeps the outside words out of Message, one level
  // below. That is why they turn up only after the arrow in the logged text.
  const Error explained = Explain("open /x.p12: No such file or directory", "el archivo no existe", ErrorKind::NotFound);
  const Error wrapped = Error::Wrap(Error::Wrap(explained, "failed to create CSV file"), "no se pudo guardar");
  struct Case {
    const char* what;
    Error error;
    const char* explained;  // null: none
    const char* logged;
  };
  // LogText adds a lower text after the arrow only if the message does not show it yet. "mac
  // verify failure" already stands in the colon chain and is not repeated, whereas "raíz" was
  // replaced by "otro texto" and must be added.
  const Case kCases[] = {
      {"explained under two steps", wrapped, "el archivo no existe",
       "no se pudo guardar: failed to create CSV file: el archivo no existe <- open /x.p12: No such file or directory"},
      {"outside words repeated above", Error::Wrap(Error("mac verify failure", ErrorKind::External), "failed"),
       nullptr, "failed: mac verify failure"},
      {"no outside words", Error::WrapAs(Error("raíz"), "otro texto"), nullptr, "otro texto <- raíz"},
  };
  for (const auto& c : kCases) {
    const Error* found = ExplainedCause(c.error);
    if (c.explained == nullptr) {
      EXPECT_EQ(found, nullptr) << c.what;
    } else {
      ASSERT_NE(found, nullptr) << c.what;
      EXPECT_EQ(found->Message(), c.explained) << c.what;
    }
    EXPECT_EQ(LogText(c.error), c.logged) << c.what;
  }
  // The two Wrap calls leave the explained error two causes down. Pointers are compared, so Find
  // has to return the link in the chain itself and not a copy, and null if the kind does not
  // occur.
  EXPECT_EQ(wrapped.Find(ErrorKind::NotFound), wrapped.Cause()->Cause());
  EXPECT_EQ(wrapped.Find(ErrorKind::Network), nullptr);
}

}  // namespace
}  // namespace sorlen::base
