// Enter and Escape on a question that deletes or discards keep the person's work: the safe
// answer is the default, the irreversible one is red; and Escape on a form with typed data
// asks first, as the sale does, while an untouched form just closes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/components/account/add_account_dialog.h"
#include "ui/components/account/delete_account_dialog.h"
#include "ui/components/category/add_category_dialog.h"
#include "ui/components/category/delete_category_dialog.h"
#include "ui/components/entry_dialog.h"
#include "ui/components/importance.h"
#include "ui/components/taxpayer/add_tax_payer_dialog.h"
#include "ui/components/taxpayer/address_manager.h"
#include "ui/components/taxpayer/edit_tax_payer_dialog.h"
#include "ui/components/transaction/item_dialog.h"
#include "ui/components/user/add_user_dialog.h"
#include "ui/components/user/delete_user_dialog.h"
#include "ui/desktop_fixture.h"
#include "ui/keyboard_keys.h"

namespace sorlen::ui {
namespace {

using components::Importance;
using testing::WaitUntil;

// Polls until no visible top-level window carries exactly this title, because a window may take a
// few event loop turns to go away. A window that is hidden but not yet deleted counts as gone. The
// result is false when one is still showing as the wait gives up.
bool NoneShown(const QString& title) {
  return WaitUntil([&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible() && window->windowTitle() == title) return false;
    }
    return true;
  });
}

// Shared ground of both tests: each starts logged in as an administrator under the dark theme, and
// drives the windows with key presses.
class SafeAnswersTest : public testing::DesktopTest, protected testing::KeyboardKeys {
 protected:
  void SetUp() override {
    ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
    admin_ = LoginAs("dueno", "Admin");
  }
  // The application object outlives each test, and the delete test ends in the light theme, so the
  // dark one is put back for whatever runs next.
  ~SafeAnswersTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }

  // The main window, which the tests pass as parent to the dialogs they open.
  QWidget* Window() const { return ui_.mainWindow.data(); }

  // The question titled `title`, active; checks that Enter and Escape give its safe answer and
  // that the irreversible one is drawn as danger.
  QMessageBox* Question(const std::string& what, const QString& title, const QString& irreversible,
                        const QString& safe) {
    // The checks here are EXPECT and not ASSERT, since ASSERT needs a function that returns void.
    // A missing box therefore comes back as null and the caller has to test for it, while a
    // missing button is reported and the remaining checks still run.
    auto* box = testing::ShownWindow<QMessageBox>(title);
    EXPECT_NE(box, nullptr) << what;
    if (box == nullptr) return nullptr;
    Activate(box);
    QAbstractButton* danger = testing::ButtonWithText(box, irreversible);
    EXPECT_NE(danger, nullptr) << what;
    if (danger != nullptr) {
      EXPECT_EQ(components::ImportanceOf(danger), Importance::kDanger) << what;
    }
    // The labels are compared, not just the presence of a button: a question whose default was
    // "Sí" would have a default button and still fail here.
    EXPECT_NE(box->defaultButton(), nullptr) << what;
    if (box->defaultButton() != nullptr) {
      EXPECT_EQ(box->defaultButton()->text(), safe) << what;
    }
    EXPECT_NE(box->escapeButton(), nullptr) << what;
    if (box->escapeButton() != nullptr) {
      EXPECT_EQ(box->escapeButton()->text(), safe) << what;
    }
    return box;
  }

  // Answers the open question with `key` and waits until it is gone.
  void Answer(const QString& title, Qt::Key key) {
    // Waiting by title matters because several cases ask under the same one, such as "Confirmar
    // Eliminación". If the old box were still visible, the next Question could pick it up instead
    // of the new one.
    Press(key);
    EXPECT_TRUE(NoneShown(title)) << title.toStdString();
  }

  // The logged-in administrator, handed on wherever creating or deleting a user needs to know who
  // is acting.
  domain::User admin_;
};

TEST_F(SafeAnswersTest, EnterOrEscapeOnADeleteQuestionDeletesNothing) {
  testing::RealMessageBoxes boxes;
  const std::int64_t account = InsertAccount("Caja Chica");
  const std::int64_t category = InsertCategory("Viáticos", "Egreso");
  ASSERT_TRUE(ui_.services.UserService->CreateUser(base::Context::Background(), "cajero1", "secreto12", "Beto", "Ruiz",
                                                    "Cajero", admin_));
  // CreateUser is only checked for success, so the user record that the delete dialog takes is
  // obtained by logging in with the new credentials.
  const domain::User cashier = *ui_.services.UserService->Login(base::Context::Background(), "cajero1", "secreto12");
  // This customer is looked up and not inserted, so the test relies on the database already
  // holding it.
  const std::int64_t customer = Id("SELECT id FROM tax_payers WHERE identification = '9999999999999'");
  Run("INSERT INTO tax_payer_addresses (tax_payer_id, alias, address_line1) VALUES (" + S(customer) +
      ", 'Bodega', 'Av. Amazonas')");
  // Read after the address is inserted and with addresses asked for, so that the manager built
  // from this value has a "Bodega" row to delete.
  auto read = ui_.services.TaxService->GetByID(base::Context::Background(), customer,
                                               domain::ApplyOptions<domain::TaxPayerOptions>({domain::WithAddresses}));
  ASSERT_TRUE(read);
  QWidget holder(Window());
  // A widget with a parent would be drawn inside it; the window flag makes the holder a top-level
  // window of its own.
  holder.setWindowFlag(Qt::Window);
  auto* holder_layout = new QVBoxLayout(&holder);
  holder_layout->addWidget(components::taxpayer::NewAddressManager(Window(), ui_.services.TaxService, *read)->UI());
  holder.show();

  // One question: how to raise it, and the count that must still hold after it was answered.
  struct Case {
    const char* what;
    QString title;
    std::function<void()> ask;
    std::string count_sql;
    std::string count;
  };
  const Case cases[] = {
      {"an account", QStringLiteral("Confirmar Eliminación"),
       [&] { components::account::NewDeleteAccountDialog(Window(), loggers_.error, ui_.services.AccService, {}, account)->Show(); },
       "SELECT count(*) FROM accounts WHERE id = " + S(account), "1"},
      {"a category", QStringLiteral("Confirmar Eliminación"),
       [&] {
         components::category::NewDeleteCategoryDialog(Window(), loggers_.error, ui_.services.CatService, {}, category)
             ->Show();
       },
       "SELECT count(*) FROM categories WHERE id = " + S(category), "1"},
      {"a user", QStringLiteral("Confirmar Eliminación"),
       [&] {
         components::user::NewDeleteUserDialog(Window(), loggers_.error, ui_.services.UserService, {}, cashier, admin_)
             ->Show();
       },
       "SELECT count(*) FROM users WHERE username = 'cajero1'", "1"},
      {"an address", QStringLiteral("Borrar Dirección"),
       [&] {
         QList<QToolButton*> removes = holder.findChildren<QToolButton*>(QStringLiteral("addressDelete"));
         // Inside a lambda a failed ASSERT leaves only the lambda. The loop below goes on, and
         // Question then reports that no box appeared.
         ASSERT_FALSE(removes.isEmpty());
         removes.back()->click();
       },
       "SELECT count(*) FROM tax_payer_addresses WHERE alias = 'Bodega'", "1"},
  };
  for (const Case& c : cases) {
    // Both keys work on the same record, without making it again: the Enter round must leave it in
    // place for the Escape round to ask about.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      const std::string what = std::string(c.what) + (key == Qt::Key_Return ? ", Enter" : ", Escape");
      c.ask();
      if (Question(what, c.title, QStringLiteral("Sí"), QStringLiteral("No")) == nullptr) continue;
      Answer(c.title, key);
      // Any deletion started by the answer would run on a worker, so the count waits for the
      // workers; counting earlier could pass before the row vanished.
      testing::DrainWorkers();
      EXPECT_EQ(Scalar(c.count_sql), c.count) << what;
    }
  }

  // How the question looks, in both themes.
  for (int variant : {kDarkVariant, kLightVariant}) {
    // The theme changes before the question is asked, so the box is built under it and Question
    // checks the danger button in the light theme too.
    ApplyTheme(*qApp, NewAppTheme(variant));
    cases[0].ask();
    QMessageBox* box = Question("picture", cases[0].title, QStringLiteral("Sí"), QStringLiteral("No"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(testing::WindowExposed(box));
    EXPECT_TRUE(testing::SaveScreen(box, QStringLiteral("delete_question_%1")
                                             .arg(variant == kLightVariant ? QStringLiteral("light")
                                                                           : QStringLiteral("dark"))));
    // Enter gives the safe answer, which keeps the account for the second theme's picture and for
    // the count after the loop.
    Answer(cases[0].title, Qt::Key_Return);
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM accounts WHERE id = " + S(account)), "1");
}

TEST_F(SafeAnswersTest, EscapeOnATypedFormAsksAndEnterKeepsTheTyping) {
  testing::RealMessageBoxes boxes;
  // Only the ID is filled in; the edit form has to fetch the name and the rest by itself.
  domain::TaxPayer customer;
  customer.ID = Id(
      "INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) VALUES "
      "('1712345678', '05', 'Ana Pérez', 'ana@example.com', now(), now()) RETURNING id");
  struct Case {
    const char* what;
    QString title;
    std::function<void()> open;
  };
  // Titles are matched character by character, so each must be spelled as its window spells it,
  // including "Crear Categoria" without an accent.
  const Case cases[] = {
      {"Nuevo Cliente", QStringLiteral("Nuevo Cliente"),
       [&] { components::taxpayer::NewAddTaxPayerDialog(Window(), ui_.services.TaxService, {})->Show(); }},
      // Its general data arrives after it opened.
      {"Editar Cliente", QStringLiteral("Editar Cliente"),
       [&] { components::taxpayer::NewEditTaxPayerDialog(Window(), ui_.services.TaxService, customer, {})->Show(); }},
      {"Nuevo Ítem", QStringLiteral("Nuevo Ítem"),
       [&] { components::transaction::NewItemDialog(Window(), [](const domain::TransactionItem&) {}, 4)->Show(); }},
      {"a new account", QStringLiteral("Crear Cuenta"),
       [&] { components::account::NewAddAccountDialog(Window(), loggers_.error, ui_.services.AccService, {})->Show(); }},
      {"a new category", QStringLiteral("Crear Categoria"),
       [&] {
         components::category::NewAddCategoryDialog(Window(), loggers_.error, ui_.services.CatService, {})->Show();
       }},
      {"a new user", QStringLiteral("Crear Usuario"),
       [&] {
         components::user::NewAddUserDialog(Window(), loggers_.error, ui_.services.UserService, {}, admin_)->Show();
       }},
  };
  const QString discard = QStringLiteral("Descartar Datos");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Untouched: Escape closes at once.
    c.open();
    // A QPointer turns null if the dialog is deleted on closing, where a plain pointer would
    // dangle.
    QPointer<components::EntryDialog> empty = testing::ShownWindow<components::EntryDialog>(c.title);
    ASSERT_NE(empty, nullptr);
    Activate(empty.data());
    Press(Qt::Key_Escape);
    EXPECT_TRUE(NoneShown(c.title)) << "nothing typed, nothing to ask";
    EXPECT_TRUE(NoneShown(discard));

    // Typed: Escape asks; Enter and Escape on the question keep editing.
    c.open();
    QPointer<components::EntryDialog> form = testing::ShownWindow<components::EntryDialog>(c.title);
    ASSERT_NE(form, nullptr);
    // The edit form may have no fields yet when it appears, so typing waits for the first one.
    ASSERT_TRUE(WaitUntil([&] { return !form->findChildren<QLineEdit*>().isEmpty(); }));
    Activate(form.data());
    // The focus may start on something other than a line edit, so Tab moves on until it meets one.
    // The limit of six presses makes a form without a reachable field fail below instead of
    // looping forever.
    for (int step = 0; step < 6 && qobject_cast<QLineEdit*>(Focus()) == nullptr; ++step) Press(Qt::Key_Tab);
    auto* first = qobject_cast<QLineEdit*>(Focus());
    ASSERT_NE(first, nullptr) << "an entry near the top";
    // Taken before typing, because the digits are expected after what is there: an empty field
    // should end as "12345", and one showing "Ana" as "Ana12345".
    const QString typed = first->text() + QStringLiteral("12345");  // an edit form shows what was stored
    Write(QStringLiteral("12345"));
    // Each round presses Escape twice over in effect: first on the form to raise the question,
    // then the round's key on the question. The second round also shows that having kept editing
    // once does not stop the form from asking again.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      Press(Qt::Key_Escape);
      if (Question(c.what, discard, QStringLiteral("Descartar"), QStringLiteral("Seguir Editando")) == nullptr) break;
      Answer(discard, key);
      // The field belongs to the form, so its text may be read only once the form is known to be
      // alive.
      ASSERT_FALSE(form.isNull());
      EXPECT_TRUE(form->isVisible()) << "kept editing";
      EXPECT_EQ(first->text(), typed);
      // The question had the activation; without handing it back, the next Escape might not reach
      // the form.
      Activate(form.data());
    }
    // The window's close button asks the same.
    form->close();
    QMessageBox* box = Question(c.what, discard, QStringLiteral("Descartar"), QStringLiteral("Seguir Editando"));
    ASSERT_NE(box, nullptr);
    // Clicked directly, since both keys lead to the safe answer. This also closes the form before
    // the next case opens its own.
    testing::ButtonWithText(box, QStringLiteral("Descartar"))->click();
    EXPECT_TRUE(NoneShown(c.title)) << "discarded when the person says so";
  }
}

}  // namespace
}  // namespace sorlen::ui
