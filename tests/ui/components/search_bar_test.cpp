/*
 * Checks the search bar through its line edit: how it starts, and which texts reach the handler
 * when the content changes by keys or from code. A null handler is allowed, and editing must work
 * without one.
 */
#include "ui/components/search_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "support/test_env.h"

namespace sorlen::ui::components {
namespace {

TEST(SearchBarTest, StartsEmptyWithPlaceholderAndMagnifier) {
  SearchBar bar(nullptr);
  EXPECT_TRUE(bar.Text().isEmpty());
  EXPECT_EQ(bar.Entry()->placeholderText(), QStringLiteral("Search..."));
  // The magnifier is an action placed in the line edit, so it is found by its icon among the
  // edit's actions.
  const QList<QAction*> actions = bar.Entry()->actions();
  ASSERT_EQ(actions.size(), 1);
  EXPECT_FALSE(actions.front()->icon().isNull());
}

// Every change reaches the handler at once, however it was made; no change, no call.
TEST(SearchBarTest, HandlerRunsOnEveryChange) {
  struct Case {
    const char* name;
    // Text in the bar before the action; it decides whether the action is a change at all.
    QString before;
    std::function<void(SearchBar&)> act;
    // The text passed in each call, in order. An empty list means no call, while a list with one
    // empty string means one call with empty text.
    QStringList want;
  };
  const Case cases[] = {
      {"typing abc", "", [](SearchBar& b) { QTest::keyClicks(b.Entry(), QStringLiteral("abc")); }, {"a", "ab", "abc"}},
      {"deleting the last character", "a", [](SearchBar& b) { QTest::keyClick(b.Entry(), Qt::Key_Backspace); }, {""}},
      {"select all and delete", "abc",
       [](SearchBar& b) {
         // Selecting is no change, so the two keys together give a single call with empty text,
         // not one per character.
         QTest::keyClick(b.Entry(), Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(b.Entry(), Qt::Key_Delete);
       },
       {""}},
      {"SetText of another text", "abc", [](SearchBar& b) { b.SetText(QStringLiteral("Recargar")); }, {"Recargar"}},
      {"SetText empty over abc", "abc", [](SearchBar& b) { b.SetText(QString()); }, {""}},
      {"SetText empty over empty", "", [](SearchBar& b) { b.SetText(QString()); }, {}},
      {"SetText of the shown text", "abc", [](SearchBar& b) { b.SetText(QStringLiteral("abc")); }, {}},
      {"Entry()->setText", "", [](SearchBar& b) { b.Entry()->setText(QStringLiteral("x")); }, {"x"}},
  };
  for (const auto& c : cases) {
    // Declared before the bar because the handler refers to it and must not outlive it.
    QStringList seen;
    SearchBar bar([&](const QString& text) { seen << text; });
    bar.SetText(c.before);
    // Filling in the starting text calls the handler as well, so that call is dropped before the
    // action runs.
    seen.clear();
    c.act(bar);
    EXPECT_EQ(seen, c.want) << c.name;
  }
}

TEST(SearchBarTest, WithoutHandlerEditsStillWork) {
  SearchBar bar(nullptr);
  QTest::keyClicks(bar.Entry(), QStringLiteral("ab"));
  // Replaces the typed "ab" from code, so both ways of editing run with no handler set.
  bar.SetText(QStringLiteral("c"));
  EXPECT_EQ(bar.Text(), QStringLiteral("c"));
}

TEST(SearchBarTest, Screenshot) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  // The window is the parent and deletes both bars with itself.
  layout->addWidget(new SearchBar(nullptr, &window));
  auto* filled = new SearchBar(nullptr, &window);
  // One bar stays empty to show the placeholder, and this one shows how real text looks.
  filled->SetText(QStringLiteral("Factura 001-002"));
  layout->addWidget(filled);
  window.resize(360, window.sizeHint().height());
  window.show();
  const QString dir = QString::fromStdString((sorlen::testing::TestOutputDir() / "screens").string());
  ASSERT_TRUE(QDir().mkpath(dir));
  EXPECT_TRUE(window.grab().save(dir + QStringLiteral("/search-bar.png")));
}

}  // namespace
}  // namespace sorlen::ui::components
