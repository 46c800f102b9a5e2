// No key throws typed work away: Enter in a form saves it or does nothing, and every way of
// closing a form that holds unsaved changes asks first; from the keyboard alone.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <string>

#include "support/screenshots.h"
#include "ui/components/custom_dialog.h"
#include "ui/components/taxpayer/edit_tax_payer_dialog.h"
#include "ui/invoicing_fixture.h"
#include "ui/keyboard_keys.h"
#include "ui/ledger_dialogs.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

// The tests type through simulated keys and then look in two places: Text reads what the form
// still shows, Stored reads what reached the database. Comparing both separates work that was kept
// on screen from work that was saved.
class TypedWorkTest : public testing::InvoicingDesktopTest, protected testing::KeyboardKeys {
 protected:
  void SetUp() override { testing::UseProgramTheme(); }

  // "Editar Cliente" on `customer`, once its general data has arrived, made active.
  QDialog* OpenEditCustomer(std::int64_t customer) {
    auto read = ui_.services.TaxService->GetByID(base::Context::Background(), customer, {});
    // A failed read is reported with EXPECT and a null return, because gtest's ASSERT macros need
    // a function returning void. Callers assert that the pointer is not null.
    EXPECT_TRUE(read);
    if (!read) return nullptr;
    components::taxpayer::NewEditTaxPayerDialog(ui_.mainWindow, ui_.services.TaxService, *read, {})->Show();
    QDialog* dialog = WaitForDialog(QStringLiteral("editTaxPayerDialog"));
    if (dialog == nullptr) return nullptr;
    // The save button is the sign that the general section has been built; looking for its fields
    // earlier could find nothing.
    EXPECT_TRUE(WaitUntil([&] { return dialog->findChild<QPushButton*>(QStringLiteral("saveGeneral")) != nullptr; }));
    return Activate(dialog);
  }

  // A field that is not found yields a text such as "<missing customerPhone>", so the comparison
  // fails with a readable reason instead of dereferencing null.
  static QString Text(QWidget* dialog, const char* name) {
    auto* entry = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    return entry != nullptr ? entry->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
  }

  // NULL is read as an empty string, so a column never filled and one stored empty compare alike.
  // The column name is pasted into the SQL and must be a literal of the test.
  std::string Stored(std::int64_t customer, const std::string& column) {
    return Scalar("SELECT coalesce(" + column + ", '') FROM tax_payers WHERE id = " + S(customer));
  }
};

TEST_F(TypedWorkTest, EnterInAGeneralFieldOfEditarClienteSavesItOrDoesNothing) {
  struct Case {
    const char* field;
    QString typed;
    std::string column;
    bool saves;  // false: the save button is disabled by what was typed
  };
  // The cases run in this order on one customer, so each starts from what the earlier ones stored.
  // The last one tries to clear the name "Maria Perez Vega" that the first one saved.
  const Case cases[] = {
      {"customerName", QStringLiteral("Maria Perez Vega"), "name", true},
      {"customerTradeName", QStringLiteral("Bazar Maria"), "trade_name", true},
      {"customerEmail", QStringLiteral("ventas@bazar.ec"), "email", true},
      {"customerPhone", QStringLiteral("072845123"), "phone", true},
      {"customerName", QString(), "name", false},
  };
  LoginAs("dueno", "Admin");
  const std::int64_t customer = NewCustomer("1712345678");

  for (const Case& c : cases) {
    const std::string trace = std::string(c.field) + " <- " + c.typed.toStdString();
    SCOPED_TRACE(trace);
    presenter_->seen.clear();
    presenter_->answers = {true};  // the discard at the end of a case that saved nothing
    const std::string before = Stored(customer, c.column);
    QDialog* opened = OpenEditCustomer(customer);
    ASSERT_NE(opened, nullptr);
    // A closed dialog may be hidden or already deleted. QPointer turns null on deletion, so the
    // checks below can accept either without touching a dead object.
    QPointer<QDialog> dialog = opened;
    ASSERT_TRUE(TabTo(opened->findChild<QLineEdit*>(QString::fromLatin1(c.field))));
    // Select all and delete, so that the typed text replaces the old value instead of joining it.
    // In the last case Write gets an empty string and the field simply stays cleared.
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Backspace);
    Write(c.typed);
    Press(Qt::Key_Return);

    if (c.saves) {
      ASSERT_TRUE(WaitUntil([&] { return SawMessage(QStringLiteral("Cliente actualizado correctamente")); }));
      EXPECT_EQ(Stored(customer, c.column), c.typed.toStdString()) << "stored as typed";
      EXPECT_TRUE(WaitUntil([&] { return dialog.isNull() || !dialog->isVisible(); })) << "closed once saved";
      EXPECT_FALSE(SawMessage(QStringLiteral("Descartar Datos"))) << "a saved form asks nothing";
      continue;
    }
    // When Enter should do nothing there is no event to wait for, so a wrong save or close is
    // given time to show up.
    testing::Settle();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible()) << "Enter with a failing field closes nothing";
    EXPECT_EQ(Text(opened, c.field), c.typed) << "what was typed is still there";
    EXPECT_EQ(Stored(customer, c.column), before);
    EXPECT_FALSE(SawMessage(QStringLiteral("Cliente actualizado correctamente")));
    // The name still differs from the stored one, so Escape asks; the true set at the start of the
    // case answers it and the form goes away.
    Press(Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
  }
}

TEST_F(TypedWorkTest, EveryWayOfClosingEditarClienteWithChangesAsks) {
  LoginAs("dueno", "Admin");
  const std::int64_t customer = NewCustomer("1712345678");
  QDialog* opened = OpenEditCustomer(customer);
  ASSERT_NE(opened, nullptr);
  QPointer<QDialog> dialog = opened;
  ASSERT_TRUE(TabTo(opened->findChild<QLineEdit*>(QStringLiteral("customerPhone"))));
  Write(QStringLiteral("099"));
  // Takes the first button of the box; the text check below stops the test here if another button
  // ever comes first.
  QAbstractButton* close = opened->findChild<QDialogButtonBox*>()->buttons().value(0);
  ASSERT_NE(close, nullptr);
  ASSERT_EQ(close->text(), QStringLiteral("Cerrar"));

  // The closures use the dialog and its button by reference, so the same form has to outlive all
  // three ways. It does because each question is answered with false.
  struct Way {
    const char* name;
    std::function<void()> close;
  };
  const Way ways[] = {
      {"Escape", [&] { Press(Qt::Key_Escape); }},
      {"the window's close button", [&] { opened->close(); }},
      {"\"Cerrar\" by keys", [&] {
         // A failed ASSERT inside a lambda leaves just the lambda. The test itself then stops at
         // the check that a question was seen.
         ASSERT_TRUE(TabTo(close));
         Press(Qt::Key_Space);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    presenter_->seen.clear();
    presenter_->answers = {false};  // "Seguir Editando"
    way.close();
    // Checked before back() is used, which is undefined on an empty container.
    ASSERT_FALSE(presenter_->seen.empty());
    EXPECT_EQ(presenter_->seen.back().title, QStringLiteral("Descartar Datos"));
    EXPECT_EQ(presenter_->seen.back().default_answer, QStringLiteral("Seguir Editando"));
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible()) << "kept editing";
    EXPECT_EQ(Text(opened, "customerPhone"), QStringLiteral("099"));
    // The form is made active again after the question, so that the next way's keys reach it.
    Activate(opened);
  }
  testing::SaveScreen(opened, QStringLiteral("typed_edit_customer_kept"));
  // Three refused discards must not have saved the "099" on the side.
  EXPECT_EQ(Stored(customer, "phone"), "");
  presenter_->answers = {true};
  Press(Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return dialog.isNull() || !dialog->isVisible(); })) << "discarded when told to";
}

TEST_F(TypedWorkTest, EscapeInTheFirstRunKeepsATypedRucUntilTheDiscardIsConfirmed) {
  // Set before the login, which is what leads to the prompt; with no delay the dialog can be
  // awaited directly.
  ui_.firstRunPromptDelay = std::chrono::milliseconds(0);
  LoginAs("dueno", "Admin");
  QDialog* opened = WaitForDialog(QStringLiteral("firstRunConfiguration"));
  ASSERT_NE(opened, nullptr);
  QPointer<QDialog> welcome = opened;
  Activate(opened);
  EXPECT_EQ(FocusName(), QStringLiteral("rucEntry")) << "it opens in its first field";

  presenter_->seen.clear();
  Press(Qt::Key_Escape);
  EXPECT_TRUE(presenter_->seen.empty()) << "nothing typed, nothing to ask";
  EXPECT_TRUE(WaitUntil([&] { return welcome.isNull() || !welcome->isVisible(); }));

  // The first dialog was closed without storing anything, so a new login has to offer the
  // configuration again.
  LogOut();
  LoginAs("dueno", "Admin");
  opened = WaitForDialog(QStringLiteral("firstRunConfiguration"));
  ASSERT_NE(opened, nullptr);
  // Pointed at the second dialog; the old target was the one already closed.
  welcome = opened;
  Activate(opened);
  Write(QStringLiteral("1790012345001"));
  Next(QStringLiteral("Ferreteria Andes S.A."));
  for (const char* way : {"Escape", "Cerrar"}) {
    SCOPED_TRACE(way);
    presenter_->seen.clear();
    presenter_->answers = {false};
    // Compared as std::string, since comparing two const char* would compare addresses. "Cerrar"
    // is reached by Tab and pressed with Space, while the other pass sends Escape.
    if (std::string(way) == "Cerrar") {
      ASSERT_TRUE(TabTo(components::DismissButton(opened)));
    }
    Press(std::string(way) == "Cerrar" ? Qt::Key_Space : Qt::Key_Escape);
    ASSERT_FALSE(presenter_->seen.empty());
    EXPECT_EQ(presenter_->seen.back().title, QStringLiteral("Descartar Datos"));
    EXPECT_EQ(presenter_->seen.back().default_answer, QStringLiteral("Seguir Editando"));
    ASSERT_FALSE(welcome.isNull());
    EXPECT_TRUE(welcome->isVisible()) << "kept editing";
    EXPECT_EQ(Text(opened, "rucEntry"), QStringLiteral("1790012345001"));
    EXPECT_EQ(Text(opened, "businessNameEntry"), QStringLiteral("Ferreteria Andes S.A."));
    Activate(opened);
  }
  testing::SaveScreen(opened, QStringLiteral("typed_first_run_kept"));
  EXPECT_EQ(Scalar("SELECT count(*) FROM issuers"), "0") << "nothing stored, nothing lost";
  presenter_->answers = {true};
  Press(Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return welcome.isNull() || !welcome->isVisible(); })) << "discarded when told to";
}

TEST_F(TypedWorkTest, OnceTheFirstRunIsStoredItClosesWithoutAsking) {
  ui_.firstRunPromptDelay = std::chrono::milliseconds(0);
  LoginAs("dueno", "Admin");
  QDialog* opened = WaitForDialog(QStringLiteral("firstRunConfiguration"));
  ASSERT_NE(opened, nullptr);
  QPointer<QDialog> welcome = opened;
  Activate(opened);
  Write(QStringLiteral("1790012345001"));
  Next(QStringLiteral("Ferreteria Andes S.A."));
  opened->findChild<QPushButton*>(QStringLiteral("chooseCertificate"))->click();
  auto* chooser = qobject_cast<QFileDialog*>(WaitForDialog(QStringLiteral("certificateChooser")));
  ASSERT_NE(chooser, nullptr);
  chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(Certificate()));
  // QFileDialog declares accept() protected, while QDialog has it public. The call is virtual, so
  // the file dialog's own version still runs and takes the name set above.
  static_cast<QDialog*>(chooser)->accept();
  opened->findChild<QPushButton*>(QStringLiteral("saveSriConfig"))->click();
  ASSERT_TRUE(WaitForMessage(QStringLiteral("Configuración actualizada correctamente.")));
  EXPECT_EQ(Scalar("SELECT ruc || '|' || business_name FROM issuers"), "1790012345001|Ferreteria Andes S.A.");

  // Forgets the messages of the save, so that what follows is judged by the closing alone.
  presenter_->seen.clear();
  Activate(opened);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(SawMessage(QStringLiteral("Descartar Datos"))) << "nothing unsaved, nothing to ask";
  EXPECT_TRUE(WaitUntil([&] { return welcome.isNull() || !welcome->isVisible(); }));
}

}  // namespace
}  // namespace sorlen::ui
