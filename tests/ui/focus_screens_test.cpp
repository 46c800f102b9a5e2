// Pictures of the main window on the laptop screen with the focus on a button, a field and a
// row, in both themes, for a person to judge whether the focus can be seen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/desktop_fixture.h"
#include "ui/keyboard_keys.h"

namespace sorlen::ui {
namespace {

using testing::KeyboardKeys;

class FocusScreensTest : public testing::DesktopTest, protected KeyboardKeys {
 protected:
  // The theme is set on the application, which outlives each test. Without this the light variant,
  // last in the loop, would stay on for tests that run later in the same process.
  ~FocusScreensTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }
};

TEST_F(FocusScreensTest, AButtonAFieldAndARowInBothThemes) {
  const auto account = InsertAccount("Caja Principal", "250");
  const auto sales = InsertCategory("Ventas", "Ingreso");
  // The day is pasted in after a fixed zero, so the loop has to stay within one digit: day 3 gives
  // "ING-202612-0003", "2026-12-03" and 31.5, while day 10 would give the malformed date
  // "2026-12-010".
  for (int day = 1; day <= 5; ++day) {
    InsertTransaction(account, sales, "ING-202612-000" + std::to_string(day), "2026-12-0" + std::to_string(day),
                      10.5 * day, "Venta mostrador " + std::to_string(day));
  }
  LoginAs("dueno", "Admin");
  ASSERT_NO_FATAL_FAILURE(ShowTransactions(5));
  QWidget* window = Activate(ui_.mainWindow.data());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->screen()->size(), QSize(1366, 768));

  auto* button = window->findChild<QPushButton*>(QStringLiteral("filtersButton"));
  auto* search = window->findChild<QWidget*>(QStringLiteral("transactionSearch"));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(search, nullptr);
  auto* field = search->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  QTableView* rows = ui_.transactionList;

  for (int variant : {kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    const QString theme = variant == kLightVariant ? QStringLiteral("light") : QStringLiteral("dark");
    // Starts both variants from the same stop; otherwise the second would begin its walk to the
    // button from the rows, where the first one ended.
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(TabTo(button)) << "Tab reaches the button";
    testing::Settle();
    EXPECT_TRUE(testing::SaveScreen(window, QStringLiteral("focus_on_button_") + theme));
    field->setFocus(Qt::TabFocusReason);
    testing::Settle();
    EXPECT_TRUE(testing::SaveScreen(window, QStringLiteral("focus_on_field_") + theme));
    rows->setFocus(Qt::TabFocusReason);
    // The arrow key moves the table's current row, so the picture shows focus on a row and not
    // just on the table.
    Press(Qt::Key_Down);
    testing::Settle();
    EXPECT_TRUE(testing::SaveScreen(window, QStringLiteral("focus_on_row_") + theme));
  }
}

}  // namespace
}  // namespace sorlen::ui
