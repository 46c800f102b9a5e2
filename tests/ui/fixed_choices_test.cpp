// Selects that list fixed choices: nothing can be typed into them, and a typed first letter
// jumps to the choice that starts with it, as a person at the keyboard expects.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "ui/components/account/add_account_dialog.h"
#include "ui/components/form_dialog.h"
#include "ui/desktop_fixture.h"
#include "ui/ledger_dialogs.h"

namespace sorlen::ui {
namespace {

using testing::Child;
using testing::WaitUntil;

// The two account names start with different letters, so typing "c" can only mean "Caja Chica" and
// "x" matches neither.
class FixedChoicesTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    testing::UseProgramTheme();
    InsertAccount("Banco Austro");
    InsertAccount("Caja Chica");
    LoginAs("dueno", "Admin");
    auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ui_.navList->setCurrentItem(items[0]);
    ASSERT_TRUE(WaitUntil([&] { return ui_.accounts.size() == 2 && ui_.transactions.has_value(); }));
  }

  QDialog* Opened(const char* name) {
    QDialog* dialog = nullptr;
    // The lookup is repeated because the dialog may open some time after the click. If it never
    // does, the last lookup leaves null, which the test asserts against.
    WaitUntil([&] { return (dialog = presenter_->OpenDialog(QString::fromUtf8(name))) != nullptr; });
    return dialog;
  }
  QDialog* Press(const char* button, const char* dialog) {
    ui_.mainWindow->findChild<QPushButton*>(QString::fromUtf8(button))->click();
    return Opened(dialog);
  }
  QDialog* NewAccount() {
    components::account::NewAddAccountDialog(ui_.mainWindow, loggers_.error, ui_.services.AccService, [] {})->Show();
    QDialog* dialog = nullptr;
    // This dialog is found by its type and not by a name, so no other FormDialog may still be
    // open. The loop at the end of each case sees to that.
    WaitUntil([&] { return (dialog = presenter_->OpenDialog<components::FormDialog>()) != nullptr; });
    return dialog;
  }
  QDialog* NewRule() {
    for (QAction* action : ui_.mainWindow->findChild<QMenu*>(QStringLiteral("toolsMenu"))->actions()) {
      if (action->text() == QStringLiteral("Recurrentes")) action->trigger();
    }
    QDialog* manager = Opened("recurringManager");
    // The form is reached through the manager's button, so without a manager there is nothing to
    // press and null is passed on.
    if (manager == nullptr) return nullptr;
    Child<QPushButton>(manager, "ruleNew")->click();
    return Opened("recurringForm");
  }
};

TEST_F(FixedChoicesTest, ASelectOfFixedChoicesTakesNoTextAndJumpsToATypedFirstLetter) {
  struct Case {
    const char* what;
    std::function<QDialog*()> open;
    const char* select;
    const char* key;
    const char* want;
  };
  // The typed letters are lower case while the choices start with capitals, so the jump has to
  // ignore case. A letter that starts no choice must leave the select as it was: "All" for the
  // type, and empty for the account, where nothing is chosen at first.
  const Case cases[] = {
      {"filter type, a letter of a choice", [&] { return Press("filtersButton", "filtersDialog"); }, "filterType", "e",
       "Egreso"},
      {"filter type, a letter of none", [&] { return Press("filtersButton", "filtersDialog"); }, "filterType", "x",
       "All"},
      {"reconciled account, a letter of one",
       [&] { return Press("reconcileButton", "reconciliationDialog"); }, "reconcileAccount", "c", "Caja Chica"},
      {"reconciled account, a letter of none",
       [&] { return Press("reconcileButton", "reconciliationDialog"); }, "reconcileAccount", "x", ""},
      {"account type", [&] { return NewAccount(); }, "accountType", "c", "Corriente"},
      {"rule interval", [&] { return NewRule(); }, "ruleInterval", "s", "SEMANAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog* dialog = c.open();
    ASSERT_NE(dialog, nullptr);
    auto* select = Child<QComboBox>(dialog, c.select);
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(select->isEditable());
    EXPECT_EQ(select->lineEdit(), nullptr);
    // The key events are sent straight to the select, so it needs no focus beforehand.
    QTest::keyClicks(select, QString::fromUtf8(c.key));
    EXPECT_EQ(select->currentText(), QString::fromUtf8(c.want));
    // Every dialog but the main window is closed, including the manager behind the rule form.
    // Otherwise the next case could find the old dialog: both filter cases look up the same name
    // and the second expects an untouched "All".
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window != ui_.mainWindow && qobject_cast<QDialog*>(window) != nullptr) window->close();
    }
    testing::Settle();
  }
}

}  // namespace
}  // namespace sorlen::ui
