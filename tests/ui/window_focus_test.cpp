// Where the keys go as dialogs and message boxes come and go, at the keyboard alone with the
// program's real message boxes: each opens over the window that asked for it, with the keys,
// and once it closes the control that opened it has the focus again, in the active window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>
#include <string>

#include "support/focus_ring_pixels.h"
#include "support/screenshots.h"
#include "ui/components/keyboard_order.h"
#include "ui/framed_style.h"
#include "ui/components/taxpayer/customer_search_dialog.h"
#include "ui/components/taxpayer/edit_tax_payer_dialog.h"
#include "ui/components/transaction/reimbursement_dialog.h"
#include "ui/components/user/edit_user_dialog.h"
#include "ui/invoicing_fixture.h"
#include "ui/keyboard_keys.h"
#include "ui/ledger_dialogs.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

// Names a widget in failure messages as class, object name and window title. Null is a normal
// input: Qt reports no focus widget and no active window while one window hands over to another.
QString Described(QWidget* widget) {
  if (widget == nullptr) return QStringLiteral("<none>");
  return QStringLiteral("%1 \"%2\" in \"%3\"")
      .arg(widget->metaObject()->className(), widget->objectName(), widget->window()->windowTitle());
}

// Shares one keyboard and one set of windows among the steps below. An ASSERT inside a void helper
// ends that helper alone and the test body goes on, so a caller that needs the result checks it
// again.
class WindowFocusTest : public testing::InvoicingDesktopTest, protected testing::KeyboardKeys {
 protected:
  void SetUp() override { testing::UseProgramTheme(); }

  // The newest visible window of that title, once it shows.
  static QWidget* Opened(const QString& title) { return testing::ShownWindow<QWidget>(title); }

  // Whether `window` opened over `asker`, modal to it, and took the keys.
  static void ExpectOpenedOver(QWidget* window, QWidget* asker) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), asker) << "over " << Described(asker).toStdString();
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    // Activation comes back from the window system as an event, some time after the window shows,
    // so it is waited for and not read once.
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window; }))
        << window->windowTitle().toStdString() << " takes the keys";
  }

  // Presses a button of the message box of that title with the keys: Tab to it, then Space.
  void Answer(const QString& title, const QString& button) {
    auto* box = testing::ShownWindow<QMessageBox>(title);
    ASSERT_NE(box, nullptr) << title.toStdString();
    // Keys go to whichever window is active. Pressed before the box is, Tab and Space would act on
    // the window beneath it.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == box; })) << title.toStdString();
    // The button must hold the focus before Space, which would otherwise press a different one.
    ASSERT_TRUE(TabTo(testing::ButtonWithText(box, button))) << button.toStdString();
    Press(Qt::Key_Space);
  }

  // Types into the form's first entry, then Escape and "Descartar".
  void Discard(QWidget* form) {
    ASSERT_TRUE(WaitUntil([&] { return Focus() != nullptr && Focus()->window() == form; }))
        << "the form has the focus: " << Described(Focus()).toStdString();
    // A form may open on a control that is not a text entry. Tab moves on until one is reached;
    // ten steps at most, so a form without an entry cannot loop for ever. With the focus already
    // on an entry no key is pressed.
    for (int step = 0; step < 10 && qobject_cast<QLineEdit*>(Focus()) == nullptr; ++step) Press(Qt::Key_Tab);
    // The typed character is the change that can be lost: Escape then has to bring up the
    // "Descartar Datos" question that Answer waits for.
    Write(QStringLiteral("7"));
    Press(Qt::Key_Escape);
    Answer(QStringLiteral("Descartar Datos"), QStringLiteral("Descartar"));
  }

  // The keys are back on `opener`, in its window, which is the active one.
  static void ExpectFocusBackOn(QWidget* opener) {
    ASSERT_NE(opener, nullptr);
    // Both conditions are read in the same poll, so a moment with the right focus and another with
    // the right active window do not add up to a pass.
    EXPECT_TRUE(WaitUntil([&] { return Focus() == opener && QApplication::activeWindow() == opener->window(); }))
        << "focus on " << Described(Focus()).toStdString() << ", active "
        << Described(QApplication::activeWindow()).toStdString() << ", not " << Described(opener).toStdString();
  }

  // Closes whatever a case left open, but the window the cases start from.
  void CloseDialogs() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(window);
      // Plain windows drop out at the cast and hidden dialogs at the visibility check. With
      // `kept_` null no visible dialog is spared. Dialogs are rejected, not accepted, so cleaning
      // up confirms nothing.
      if (dialog != nullptr && dialog->isVisible() && dialog != kept_) dialog->reject();
    }
    testing::Settle();
  }

  // From the focused "MIGRAR" button: opens the emission points and puts the focus on the edit
  // button of their first row.
  QToolButton* ReachFirstPointEdit() {
    // Space goes to the focused control, so the caller must have put the focus on
    // "migrateSequences" first. Returns null if the window or its first row is not there, which
    // RunCases reports as a missing opener.
    Press(Qt::Key_Space);
    QWidget* points = Opened(QStringLiteral("Puntos de Emisión SRI"));
    auto* edit = points != nullptr ? points->findChild<QToolButton*>(QStringLiteral("editPoint0")) : nullptr;
    if (edit != nullptr) edit->setFocus(Qt::TabFocusReason);
    return edit;
  }

  // RunCases calls `reach`, `open` and `close` in that order. `open` may pass through other
  // windows on its way, as the recurring rule does.
  struct Case {
    std::string name;
    // Puts the focus on the control that opens it and returns that control.
    std::function<QWidget*()> reach;
    // The keys, or the program's call, that open it.
    std::function<void()> open;
    // The title of the window whose parent, keys and closing are checked, which is the last one
    // `open` brings up.
    QString title;
    // The keys in the opened window that close it.
    std::function<void(QWidget*)> close;
  };

  // Each case from its control: what opens stands over that control's window with the keys, and
  // once it closes the keys are back on the control.
  template <std::size_t N>
  void RunCases(const Case (&cases)[N]) {
    // A failed ASSERT leaves the loop and skips the later cases, which would otherwise start among
    // windows left open. A failed EXPECT is recorded and the case goes on to its cleanup.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The control may be deleted while its dialog is open. The guarded pointer then turns null
      // and the final check fails plainly, without touching a dead widget.
      QPointer<QWidget> opener = c.reach();
      ASSERT_NE(opener, nullptr);
      QWidget* asker = Activate(opener->window());
      // Activating the window must leave the focus on the control, or the keys of `open` would go
      // elsewhere.
      ASSERT_EQ(Focus(), opener.data());
      c.open();
      QPointer<QWidget> opened = Opened(c.title);
      // When the expected window does not show, a message box may be standing in its place. Its
      // text goes into the failure before the ASSERT below ends the run.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); opened == nullptr && box) {
        ADD_FAILURE() << "instead: " << box->text().toStdString();
      }
      ASSERT_NE(opened, nullptr);
      ExpectOpenedOver(opened, asker);
      c.close(opened);
      // A closed window may be deleted or merely hidden; either counts.
      EXPECT_TRUE(WaitUntil([&] { return opened.isNull() || !opened->isVisible(); }));
      ExpectFocusBackOn(opener);
      // Closes dialogs that `reach` opened as a starting point, such as "Buscar Cliente", so the
      // next case does not find them.
      CloseDialogs();
    }
  }

  testing::RealMessageBoxes boxes_;
  // Null when the cases start from the main window. The first-run test sets it, because its
  // starting window is itself a dialog that CloseDialogs would reject between cases.
  QPointer<QWidget> kept_;

  // The main window's own control that a case starts from.
  QWidget* Navigation() {
    // Gives the focus a known home for dialogs opened by a call instead of a key; it has to come
    // back here.
    ui_.navList->setFocus(Qt::TabFocusReason);
    return ui_.navList;
  }
};

TEST_F(WindowFocusTest, EachDialogAndMessageBoxGivesTheKeysBackToTheControlThatOpenedIt) {
  // The recurring rule further down picks its account and its category from these two.
  InsertAccount("Caja Principal", "250");
  InsertCategory("Servicios", "Egreso");
  ConfigureIssuer();
  const auto customer = NewCustomer("1712345678");
  const domain::User admin = LoginAs("dueno", "Admin");
  ASSERT_TRUE(ui_.services.UserService->CreateUser(base::Context::Background(), "cajera", "secreto12", "Ana", "Pérez",
                                                   "Cajero", admin));
  // Supplies the user record that the first case hands to the edit dialog, next to `admin`.
  const auto cashier = ui_.services.UserService->Login(base::Context::Background(), "cajera", "secreto12");
  ASSERT_TRUE(cashier);

  const auto space = [this] { Press(Qt::Key_Space); };
  // The login case stays last: it logs out, and the others work in the session opened above. The
  // lambdas capture locals by reference, which holds because RunCases finishes before this test
  // returns.
  const Case cases[] = {
      {"Descartar on Editar Usuario", [&] { return Navigation(); },
       [&] {
         components::user::NewEditUserDialog(ui_.mainWindow, loggers_.error, ui_.services.UserService, [] {}, admin,
                                             *cashier)
             ->Show();
       },
       QStringLiteral("Editar Usuario"), [&](QWidget* form) { Discard(form); }},
      {"Descartar on Registrar Gasto",
       [&]() -> QWidget* {
         ShowView(QStringLiteral("Transacciones"));
         // The button is looked up only once the transactions view exists.
         EXPECT_TRUE(WaitUntil([&] { return ui_.transactions.has_value(); }));
         auto* expense = ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("expenseButton"));
         expense->setFocus(Qt::TabFocusReason);
         return expense;
       },
       space, QStringLiteral("Registrar Gasto"), [&](QWidget* form) { Discard(form); }},
      {"Descartar on Editar Cliente", [&] { return Navigation(); },
       [&] {
         auto read = ui_.services.TaxService->GetByID(base::Context::Background(), customer, {});
         // Inside the lambda this returns from the lambda alone; RunCases then fails because
         // "Editar Cliente" never shows.
         ASSERT_TRUE(read);
         components::taxpayer::NewEditTaxPayerDialog(ui_.mainWindow, ui_.services.TaxService, *read, {})->Show();
       },
       QStringLiteral("Editar Cliente"), [&](QWidget* form) { Discard(form); }},
      {"Descartar on Nuevo Cliente inside Buscar Cliente",
       [&]() -> QWidget* {
         components::taxpayer::NewCustomerSearchDialog(ui_.mainWindow, loggers_.error, ui_.services.TaxService, {})
             ->Show();
         // The asker here is a dialog, so "Nuevo Cliente" must have the search window as its
         // parent, not the main window.
         QWidget* search = Opened(QStringLiteral("Buscar Cliente"));
         auto* create = search->findChild<QPushButton*>(QStringLiteral("newCustomerButton"));
         create->setFocus(Qt::TabFocusReason);
         return create;
       },
       space, QStringLiteral("Nuevo Cliente"), [&](QWidget* form) { Discard(form); }},
      {"Descartar on Agregar Reembolso", [&] { return Navigation(); },
       [&] {
         components::transaction::NewReimbursementDialog(ui_.mainWindow, [](const domain::Reimbursement&) {})->Show();
       },
       QStringLiteral("Agregar Reembolso"), [&](QWidget* form) { Discard(form); }},
      {"Éxito after saving a recurring rule",
       [&]() -> QWidget* {
         ShowView(QStringLiteral("Transacciones"));
         for (QAction* action : ui_.mainWindow->findChild<QMenu*>(QStringLiteral("toolsMenu"))->actions()) {
           if (action->text() == QStringLiteral("Recurrentes")) action->trigger();
         }
         QWidget* manager = Opened(QStringLiteral("Gestor de Transacciones Recurrentes"));
         auto* create = manager->findChild<QPushButton*>(QStringLiteral("ruleNew"));
         create->setFocus(Qt::TabFocusReason);
         return create;
       },
       [&] {
         // Opening covers the whole form: Space shows it, the keys fill it and Return saves it.
         // The box that follows must stand over the manager, the window of the "ruleNew" button,
         // and not over the form.
         Press(Qt::Key_Space);
         ExpectOpenedOver(Opened(QStringLiteral("Regla Recurrente")), Opened(QStringLiteral("Gestor de Transacciones Recurrentes")));
         Write(QStringLiteral("Internet"));
         Next(QStringLiteral("30"));
         for (const char* select : {"ruleAccount", "ruleCategory"}) {
           Press(Qt::Key_Tab);
           // Checked before Down, so a changed Tab order fails here by name instead of altering
           // another field.
           EXPECT_EQ(FocusName(), QString::fromUtf8(select));
           Press(Qt::Key_Down);
         }
         Press(Qt::Key_Return);
       },
       QStringLiteral("Éxito"), [&](QWidget*) { Press(Qt::Key_Return); }},
      {"Ajustar Secuenciales from the Configuración SRI tab",
       [&]() -> QWidget* {
         Activate(ui_.mainWindow.data());
         ShowView(QStringLiteral("Configuración SRI"));
         QWidget* view = ui_.viewCache[QStringLiteral("Configuración SRI")];
         auto* migrate = view->findChild<QPushButton*>(QStringLiteral("migrateSequences"));
         // A widget on a hidden tab page cannot take the focus, so its page is brought forward
         // first.
         components::RevealInTabs(migrate);
         migrate->setFocus(Qt::TabFocusReason);
         // The opener is the edit button in the emission points window, which makes that window
         // the asker.
         return ReachFirstPointEdit();
       },
       space, QStringLiteral("Ajustar Secuenciales"),
       [&](QWidget* editor) {
         EXPECT_EQ(FocusName(), QStringLiteral("currentSequence"));
         Retype(QStringLiteral("1500"));
         // Exactly 1500 shows that the typed number replaced the old one and was not added to it.
         EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("currentSequence"))->text(), QStringLiteral("1500"));
         Press(Qt::Key_Escape);
         Answer(QStringLiteral("Descartar Datos"), QStringLiteral("Descartar"));
       }},
      {"Credenciales incorrectas over the login window",
       [&]() -> QWidget* {
         LogOut();
         Activate(Opened(QStringLiteral("Login - Sorlen")));
         EXPECT_EQ(FocusName(), QStringLiteral("loginUsername"));
         Write(QStringLiteral("dueno"));
         Next(QStringLiteral("equivocada"));
         // The opener is the entry holding the wrong password; Return is pressed there, and the
         // error has to give the keys back to it.
         return Focus();
       },
       [&] { Press(Qt::Key_Return); }, QStringLiteral("Error"),
       [&](QWidget* box) {
         const QPoint off_centre = box->frameGeometry().center() - box->parentWidget()->frameGeometry().center();
         // The length is the horizontal plus the vertical distance between the two centres: an
         // offset of (2, -1) gives 3 and passes, (3, 2) gives 5 and fails.
         EXPECT_LE(off_centre.manhattanLength(), 4) << "centred over the login window";
         Press(Qt::Key_Return);
       }},
  };

  RunCases(cases);
}

// An emission that fails after the password ("Emitir", "Seguridad", an error): the error stands
// over the voucher and, once read, the keys are back on the voucher's "Emitir" (rebuilt by then,
// as every emission attempt refreshes the voucher), so the next Enter does not close it.
TEST_F(WindowFocusTest, AnEmissionErrorGivesTheKeysBackToTheButtonThatEmitted) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  const std::int64_t sale = NewSale(NewCustomer("1712345678"));
  ui_.openVoucher(sale, false);
  QPointer<QWidget> voucher = Opened(QStringLiteral("Comprobante de Transacción"));
  ASSERT_NE(voucher, nullptr);
  Activate(voucher.data());
  // Guarded so that its deletion can be seen: it turns null when the voucher rebuilds its buttons.
  QPointer<QPushButton> first_button = voucher->findChild<QPushButton*>(QStringLiteral("emitInvoiceButton"));
  ASSERT_NE(first_button, nullptr);
  first_button->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(Focus(), first_button.data());

  Press(Qt::Key_Space);
  QWidget* prompt = Opened(QStringLiteral("Seguridad"));
  ExpectOpenedOver(prompt, voucher);
  EXPECT_EQ(FocusName(), QStringLiteral("signaturePassword"));
  Write(QStringLiteral("equivocada"));
  Press(Qt::Key_Return);

  QPointer<QWidget> box = Opened(QStringLiteral("Error"));
  // The parent must be the voucher, not the password prompt that came in between.
  ExpectOpenedOver(box, voucher);
  ASSERT_NE(box, nullptr);
  const std::string shown = qobject_cast<QMessageBox*>(box.data())->text().toStdString();
  // The program speaks Spanish to its users, so an English "failed" would be an inner error text
  // shown as it came.
  EXPECT_EQ(shown.find("failed"), std::string::npos) << shown;
  // Waited for while the box is still open. Closing it earlier could give the focus to the old
  // button and miss the case under test, where the opener no longer exists.
  ASSERT_TRUE(WaitUntil([&] { return first_button.isNull(); })) << "the voucher rebuilt its actions";
  Press(Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return box.isNull() || !box->isVisible(); }));
  // Background work has to end first, so that a late refresh cannot move the focus after the
  // check.
  ASSERT_TRUE(testing::DrainWorkers());
  EXPECT_TRUE(WaitUntil([&] {
    // Compared by object name, since the rebuilt button is a different widget from `first_button`.
    return FocusName() == QStringLiteral("emitInvoiceButton") && QApplication::activeWindow() == voucher.data();
  })) << "focus on " << Described(Focus()).toStdString();
  testing::Settle();
  // The wait above stops at the first match. This second look shows that the focus stays there.
  EXPECT_EQ(FocusName(), QStringLiteral("emitInvoiceButton")) << "not on " << Described(Focus()).toStdString();
  EXPECT_EQ(Status(sale), "") << "nothing was sent";
  CloseDialogs();
}

// The first-run configuration: its welcome closes into the RUC, and each of its dialogs and
// message boxes gives the keys back to it.
TEST_F(WindowFocusTest, TheFirstRunConfigurationTakesTheKeysAfterEachOfItsMessages) {
  // Set before the login that leads to the prompt. No issuer is configured in this test, which is
  // what brings up the first-run window.
  ui_.firstRunPromptDelay = std::chrono::milliseconds(0);
  LoginAs("dueno", "Admin");
  QWidget* first_run = Opened(QStringLiteral("Bienvenido a Sorlen - Configuración Inicial"));
  ASSERT_NE(first_run, nullptr);
  // Keeps CloseDialogs from rejecting the window that each case below returns to.
  kept_ = first_run;
  auto* welcome = testing::ShownWindow<QMessageBox>(QStringLiteral("Primeros Pasos"));
  ExpectOpenedOver(welcome, first_run);
  Press(Qt::Key_Return);
  auto* ruc = first_run->findChild<QLineEdit*>(QStringLiteral("rucEntry"));
  ExpectFocusBackOn(ruc);
  Write(QStringLiteral("1790011223001"));
  EXPECT_EQ(ruc->text(), QStringLiteral("1790011223001"));
  // Every stop of a whole round of Tab shows that it has the focus.
  const QColor ring = FocusRingOf(QApplication::palette());
  std::vector<QString> unseen;
  int stops = 0;
  // The round starts on the RUC, so the condition is tested after the first Tab. Forty stops is
  // the limit, in case the focus never comes back.
  do {
    ASSERT_NE(Focus(), nullptr);
    testing::Settle(0);
    // The widget is painted by itself into an image, so the ring has to close within its own area.
    // The Settle before it lets the new focus be drawn.
    if (!testing::IsClosedRing(testing::FindRing(Focus()->grab().toImage(), ring))) unseen.push_back(Described(Focus()));
    Press(Qt::Key_Tab);
  } while (Focus() != ruc && ++stops < 40);
  // Tells a completed round from one cut off at the limit.
  EXPECT_EQ(Focus(), ruc) << "a round of Tab comes back to the RUC";
  EXPECT_EQ(unseen, std::vector<QString>{}) << "stops that do not show the focus";
  ASSERT_TRUE(TabTo(first_run->findChild<QTabBar*>()));
  testing::Settle(0);
  EXPECT_TRUE(testing::SaveScreen(first_run, QStringLiteral("first_run_focus_on_steps")));
  ruc->setFocus(Qt::BacktabFocusReason);

  const auto reach = [&](const char* name) -> QWidget* {
    Activate(first_run);
    auto* button = first_run->findChild<QPushButton*>(QString::fromUtf8(name));
    components::RevealInTabs(button);
    button->setFocus(Qt::TabFocusReason);
    return button;
  };
  const auto space = [this] { Press(Qt::Key_Space); };
  const auto enter = [this](QWidget*) { Press(Qt::Key_Return); };
  // The order matters: the first case needs the configuration unsaved, the second saves it, and
  // the third needs it saved for the same button to open the emission points.
  const Case cases[] = {
      {"Configuración Requerida from MIGRAR before saving", [&] { return reach("migrateSequences"); }, space,
       QStringLiteral("Configuración Requerida"), enter},
      {"Éxito after Guardar Cambios",
       [&] {
         for (const auto& [name, text] : {std::pair{"businessNameEntry", "FERRETERIA EL CLAVO S.A."},
                                          {"mainAddressEntry", "Av. Amazonas N34-120, Quito"},
                                          {"establishmentAddressEntry", "Av. Amazonas N34-120, Quito"}}) {
           // Set directly because these entries only prepare the save; the keys are tested from
           // the button on.
           first_run->findChild<QLineEdit*>(QString::fromUtf8(name))->setText(QString::fromUtf8(text));
         }
         reach("chooseCertificate");
         Press(Qt::Key_Space);
         auto* chooser = qobject_cast<QFileDialog*>(Opened(QStringLiteral("Seleccionar firma electrónica")));
         EXPECT_EQ(chooser->parentWidget(), first_run);
         // "fileNameEdit" is the name entry of Qt's own file dialog; a native one has no such
         // child.
         chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(Certificate()));
         // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
         // so the file dialog's own version still runs.
         static_cast<QDialog*>(chooser)->accept();
         return reach("saveSriConfig");
       },
       space, QStringLiteral("Éxito"), enter},
      {"⚠ answered with Escape in the sequence editor, then Descartar",
       [&]() -> QWidget* {
         reach("migrateSequences");
         return ReachFirstPointEdit();
       },
       space, QStringLiteral("Ajustar Secuenciales"),
       [&](QWidget* editor) {
         Retype(QStringLiteral("1400"));
         Press(Qt::Key_Return);
         auto* warning = testing::ShownWindow<QMessageBox>(QStringLiteral("⚠ Advertencia Crítica"));
         // The warning stands over the emission points window, although the keys that raised it
         // were pressed in the editor.
         ExpectOpenedOver(warning, Opened(QStringLiteral("Puntos de Emisión SRI")));
         // Escape declines the warning, and the editor stays open with its text.
         Press(Qt::Key_Escape);
         auto* current = editor->findChild<QLineEdit*>(QStringLiteral("currentSequence"));
         ExpectFocusBackOn(current);
         // Focus coming back may leave the text selected, and typing would replace it. End drops
         // the selection and goes behind the last digit, so 1400 becomes 14005.
         Press(Qt::Key_End);
         Write(QStringLiteral("5"));
         EXPECT_EQ(current->text(), QStringLiteral("14005"));
         Press(Qt::Key_Escape);
         Answer(QStringLiteral("Descartar Datos"), QStringLiteral("Descartar"));
       }},
  };
  RunCases(cases);
  // The RUC typed at the start was stored by "Guardar Cambios".
  EXPECT_EQ(Scalar("SELECT ruc FROM issuers"), "1790011223001");
  // Neither 1400 nor 14005 was stored: one was declined at the warning, the other discarded.
  EXPECT_EQ(Scalar("SELECT current_sequence FROM emission_points WHERE receipt_type = '01'"), "0");
}

}  // namespace
}  // namespace sorlen::ui
