/*
 * Opens the add, edit and details dialogs on a real window and checks what they show, what they
 * say and what ends up in the database. A test creates a dialog through its factory, finds it
 * again by object name through presenter_, waits for its content and then types and clicks as a
 * user would. Messages gather in presenter_->seen, so cases that share a test clear it first.
 * Dialogs of one kind share a name, so a case also closes its own before the next one looks for
 * it.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "support/shown_text.h"
#include "ui/components/taxpayer/add_tax_payer_dialog.h"
#include "ui/components/taxpayer/edit_tax_payer_dialog.h"
#include "ui/components/taxpayer/tax_payer_details_dialog.h"
#include "ui/components/taxpayer/tax_payer_form.h"
#include "ui/components/taxpayer/tax_payer_fixture.h"

namespace sorlen::ui::components::taxpayer {
namespace {

using testing::WaitUntil;

// Finds a button by its exact visible text, for buttons that the tests do not reach by object
// name. The first match wins, and null means there is none.
QPushButton* Button(QWidget* dialog, const QString& text) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

class TaxPayerDialogsTest : public testing::TaxPayerDialogTest {
 protected:
  QDialog* OpenAdd(std::vector<std::string>* events) {
    // The callback notes how many messages had been shown when it ran, which lets a test check
    // that it comes before the success message. It keeps the raw pointer, so the events vector has
    // to outlive the dialog.
    NewAddTaxPayerDialog(&window_, Service(), [this, events] {
      events->push_back("saved after " + std::to_string(presenter_->seen.size()) + " messages");
    })->Show();
    return presenter_->OpenDialog(QStringLiteral("addTaxPayerDialog"));
  }

  // Gives null when the wait runs out, so callers assert on the result before they use it.
  QDialog* WaitForDialog(const char* name) {
    QDialog* dialog = nullptr;
    WaitUntil([&] {
      dialog = presenter_->OpenDialog(QString::fromLatin1(name));
      return dialog != nullptr;
    });
    return dialog;
  }

  // Waits for the dialog's content to take the progress bar's place.
  static bool Loaded(QDialog* dialog, const char* probe) {
    return WaitUntil([&] { return dialog->findChild<QWidget*>(QString::fromLatin1(probe)) != nullptr; });
  }

  std::string StoredCustomer(const std::string& identification) {
    // One NULL would turn the whole joined text into NULL, so the two columns that can be empty
    // are spelled out as 'NULL'.
    return Scalar("SELECT identification_type || '|' || name || '|' || coalesce(trade_name, 'NULL') || '|' || email "
                  "|| '|' || coalesce(phone, 'NULL') FROM tax_payers WHERE identification = '" + identification + "'");
  }
};

TEST_F(TaxPayerDialogsTest, TheFormChecksEachIdentificationAtItsEntry) {
  QWidget holder;
  TaxPayerForm form = NewTaxPayerForm(&holder);
  holder.show();
  holder.activateWindow();
  // Entries gain and lose focus only in an active window, and the message under an entry depends
  // on its being left.
  ASSERT_TRUE(testing::WindowActive(&holder));
  // Ten is the lower limit on length, not the only length: 8 digits get a message, while 10, 11
  // and 13 digits get none. Of the non-digits, the hyphen and the letter l get the number message,
  // and a leading plus gets one of its own.
  const struct {
    const char* identification;
    const char* message;  // under the entry once left; empty: none
  } cases[] = {
      {"", "el campo no puede estar vacío"},
      {"17-1234567", "el campo debe ser un número entero válido"},
      {"17l0034065", "el campo debe ser un número entero válido"},
      {"+171003406", "la identificación solo admite dígitos"},
      {"12345678", "el campo debe tener al menos 10 caracteres"},
      {"1712345678", ""},
      {"17123456789", ""},
      {"1712345678001", ""},
  };
  for (const auto& c : cases) {
    form.IdEntry->clear();
    form.IdEntry->setFocus();
    // Typed, or typed and rubbed out: the message waits for an edit.
    QTest::keyClicks(form.IdEntry, *c.identification == '\0' ? QStringLiteral("1") : QString::fromUtf8(c.identification));
    if (*c.identification == '\0') QTest::keyClick(form.IdEntry, Qt::Key_Backspace);
    // Moving to the name entry is what leaves the identification and brings up its message.
    form.NameEntry->setFocus();
    QLabel* message = form.FormWidget->MessageLabel(form.IdEntry);
    // A hidden label may still hold an old text, so only a visible one counts as a message.
    EXPECT_EQ(message->isVisible() ? message->text() : QString(), QString::fromUtf8(c.message)) << c.identification;
    // The form derives the type from whatever was typed, valid or not, so it must agree with
    // IdentificationTypeFor even for refused texts.
    EXPECT_EQ(form.GetTaxPayer().IdentificationType, IdentificationTypeFor(c.identification)) << c.identification;
  }
}

TEST_F(TaxPayerDialogsTest, TheAddDialogSavesOrSaysWhy) {
  // This customer is the one the last case collides with.
  StoreCustomer("0999999999", "Ya Existe", {});
  struct Case {
    const char* identification;
    const char* name;
    const char* email;
    const char* message;  // "<title>|<text>", the error's text as it starts
    const char* stored;   // as StoredCustomer reads it; empty: none
  };
  // The stored type follows the length: 13 digits give 04, 10 digits give 05 and 11 digits give
  // 06. In the refused case the stored text is the older customer's, which shows that the attempt
  // did not overwrite it.
  const Case cases[] = {
      {"1712345678001", "Ana Pérez", "ana@example.com", "Éxito|Cliente creado correctamente",
       "04|Ana Pérez|Tienda|ana@example.com|022345678"},
      {"1712345678", "Beto", "beto@example.com", "Éxito|Cliente creado correctamente",
       "05|Beto|Tienda|beto@example.com|022345678"},
      {"17123456789", "Carla", "c@example.com", "Éxito|Cliente creado correctamente",
       "06|Carla|Tienda|c@example.com|022345678"},
      {"0999999999", "Otra", "o@example.com",
       "Error|Ya existe un cliente con la identificación 0999999999; búsquelo en la lista de clientes",
       "05|Ya Existe|NULL|cliente@example.com|NULL"},
  };
  for (const Case& c : cases) {
    presenter_->seen.clear();
    std::vector<std::string> events;
    QDialog* dialog = OpenAdd(&events);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Nuevo Cliente"));
    EXPECT_EQ(dialog->size(), QSize(500, 450));
    QPushButton* save = Button(dialog, QStringLiteral("Guardar"));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled()) << "a new form opens with its required fields empty";
    Type(dialog, "customerIdentification", QString::fromUtf8(c.identification));
    Type(dialog, "customerName", QString::fromUtf8(c.name));
    Type(dialog, "customerTradeName", QStringLiteral("Tienda"));
    Type(dialog, "customerEmail", QString::fromUtf8(c.email));
    Type(dialog, "customerPhone", QStringLiteral("022345678"));
    EXPECT_TRUE(save->isEnabled()) << c.identification;
    // A saved dialog may be deleted, after which the plain pointer would dangle. The QPointer
    // turns null instead, and the checks below accept a deleted dialog as well as a hidden one as
    // closed.
    QPointer<QDialog> shown = dialog;
    save->click();
    ASSERT_TRUE(WaitUntil([&] { return !presenter_->seen.empty(); })) << c.identification;
    ASSERT_EQ(presenter_->seen.size(), 1u) << c.identification;
    EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8(c.message))) << LastMessage().toStdString();
    EXPECT_EQ(StoredCustomer(c.identification), c.stored) << c.identification;
    const bool saved = LastMessage().startsWith(QStringLiteral("Éxito"));
    EXPECT_EQ(!shown.isNull() && shown->isVisible(), !saved) << "only a refusal brings the form back";
    if (!saved && shown) {
      EXPECT_EQ(Text(shown, "customerEmail"), QString::fromUtf8(c.email)) << "as it was typed";
      // The refused form is still open and has to go before the next one is looked up under the
      // same name.
      shown->reject();
    }
    // A save must call back exactly once and before its message; a refusal must not call back.
    EXPECT_EQ(events, saved ? std::vector<std::string>{"saved after 0 messages"} : std::vector<std::string>{})
        << c.identification;
    if (saved) {
      const auto id = Scalar("SELECT id FROM tax_payers WHERE identification = '" + std::string(c.identification) + "'");
      EXPECT_EQ(StoredAddresses(std::stoll(id)), "Matriz*:") << "one default Matriz with an empty line";
    }
  }

  std::vector<std::string> events;
  QDialog* dialog = OpenAdd(&events);
  // Typing one more digit makes 123456789, nine digits and still one short of ten. Leaving the
  // entry then brings up its message for the screen. Cancelling must not run the save callback.
  Type(dialog, "customerIdentification", QStringLiteral("12345678"));
  Field<QLineEdit>(dialog, "customerIdentification")->setFocus();
  QTest::keyClick(Field<QLineEdit>(dialog, "customerIdentification"), Qt::Key_End);
  QTest::keyClicks(Field<QLineEdit>(dialog, "customerIdentification"), QStringLiteral("9"));
  Field<QLineEdit>(dialog, "customerName")->setFocus();
  Screen(dialog, QStringLiteral("customer_add"));
  Button(dialog, QStringLiteral("Cancelar"))->click();
  testing::Settle();
  EXPECT_TRUE(events.empty());
}

TEST_F(TaxPayerDialogsTest, TheAddDialogKeepsGuardarDisabledWhileAFieldCheckFails) {
  struct Case {
    const char* identification;
    const char* name;
    const char* email;
  };
  // From the second row on, a case is aimed at one field, so that its check has to disable the
  // button alone: four rows for the identification, two for the name and the last for the email.
  const Case cases[] = {
      {"17l0034065", "Lu", "lu@example.com"},  // a letter l, a name of two letters
      {"17l0034065", "Lucía", "lu@example.com"},
      {"+171003406", "Lucía", "lu@example.com"},
      {"12345678", "Eva", "e@example.com"},
      {"", "Fabio", "f@example.com"},
      {"171234567890", "   ", "d@example.com"},
      {"1799999999", "", "g@example.com"},
      {"1788888888", "Gina", ""},
  };
  for (const Case& c : cases) {
    presenter_->seen.clear();
    std::vector<std::string> events;
    QDialog* dialog = OpenAdd(&events);
    ASSERT_NE(dialog, nullptr);
    QPushButton* save = Button(dialog, QStringLiteral("Guardar"));
    Type(dialog, "customerIdentification", QString::fromUtf8(c.identification));
    Type(dialog, "customerName", QString::fromUtf8(c.name));
    Type(dialog, "customerEmail", QString::fromUtf8(c.email));
    EXPECT_FALSE(save->isEnabled()) << c.identification << "/" << c.name;
    // A disabled button ignores the click. Return in an entry is the other way to submit a dialog,
    // so it is tried as well.
    save->click();
    QTest::keyClick(Field<QLineEdit>(dialog, "customerEmail"), Qt::Key_Return);
    // Nothing is expected to happen, so there is nothing to wait for. The pause gives an unwanted
    // save or message time to show up.
    testing::Settle();
    EXPECT_TRUE(dialog->isVisible()) << c.identification << "/" << c.name;
    EXPECT_TRUE(presenter_->seen.empty()) << LastMessage().toStdString();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Scalar("SELECT count(*) FROM tax_payers WHERE identification = '" + std::string(c.identification) + "'"),
              "0");
    Button(dialog, QStringLiteral("Cancelar"))->click();
    testing::Settle();
  }
}

TEST_F(TaxPayerDialogsTest, DetailsShowTheCustomerAsReadAgain) {
  const domain::TaxPayer customer = StoreCustomer("1712345678", "Ana Pérez", {"Bodega", "Casa*", "Almacén"});
  // The dialog is handed an outdated name. Seeing "Ana Pérez" below shows that it displays the
  // customer it read, not the one it was given.
  domain::TaxPayer stale = customer;
  stale.Name = "Nombre viejo";
  NewTaxPayerDetailsDialog(&window_, Service(), stale)->Show();
  QDialog* dialog = WaitForDialog("taxPayerDetailsDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Detalles del Cliente"));
  EXPECT_EQ(dialog->size(), QSize(600, 550));
  ASSERT_TRUE(Loaded(dialog, "detailsName"));
  EXPECT_EQ(Text(dialog, "detailsName"), QStringLiteral("Ana Pérez"));
  EXPECT_EQ(Text(dialog, "detailsIdentification"), QStringLiteral("RUC/CI: 1712345678"));
  // An empty trade name is shown as a dash, while an empty phone stays empty.
  EXPECT_EQ(Text(dialog, "detailsTradeName"), QStringLiteral("-"));
  EXPECT_EQ(Text(dialog, "detailsEmail"), QStringLiteral("cliente@example.com"));
  EXPECT_EQ(Text(dialog, "detailsPhone"), QString());
  // The addresses were stored as Bodega, Casa and Almacén. The default comes first whatever its
  // alias, then the rest by alias.
  EXPECT_EQ(Rows(dialog, "detailsAddresses"),
            (std::vector<QString>{QStringLiteral("Casa (Principal)/Av. Casa"), QStringLiteral("Almacén/Av. Almacén"),
                                  QStringLiteral("Bodega/Av. Bodega")}));
  EXPECT_NE(Button(dialog, QStringLiteral("Cerrar")), nullptr);
  Screen(dialog, QStringLiteral("customer_details"));

  // A customer gone meanwhile: said in Spanish, and the dialog closes.
  presenter_->seen.clear();
  domain::TaxPayer gone = customer;
  // No customer is stored under this ID, so the read finds nothing and the second dialog has to
  // report that.
  gone.ID = 987654;
  NewTaxPayerDetailsDialog(&window_, Service(), gone)->Show();
  ASSERT_TRUE(WaitForMessages());
  EXPECT_EQ(presenter_->Errors(),
            std::vector<QString>{QStringLiteral(
                "El registro ya no existe (otro usuario pudo haberlo eliminado); actualice la lista")});
  // Both dialogs have the same object name, so finding the first one under it again means the
  // second has closed.
  EXPECT_TRUE(WaitUntil([&] { return presenter_->OpenDialog(QStringLiteral("taxPayerDetailsDialog")) == dialog; }))
      << "only the first one is still open";
}

TEST_F(TaxPayerDialogsTest, DetailsShowNamesAndAddressesAsTyped) {
  int n = 0;
  for (const char* typed : testing::kMarkupLikeTexts) {
    SCOPED_TRACE(typed);
    // The counter is the tenth digit, which gives each text its own identification: 1712345670,
    // then 1712345671. The star makes the address the default, so its title must carry "
    // (Principal)" after the typed text.
    domain::TaxPayer customer = StoreCustomer("171234567" + std::to_string(n++), typed, {std::string(typed) + "*"});
    customer.TradeName = typed;
    // The trade name is set only on the local copy, and the dialog reads the customer again, so it
    // has to be stored first.
    const auto updated = Service()->Update(base::Context::Background(), customer);
    ASSERT_TRUE(updated) << updated.error().Message();
    NewTaxPayerDetailsDialog(&window_, Service(), customer)->Show();
    QDialog* dialog = WaitForDialog("taxPayerDetailsDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Loaded(dialog, "detailsName"));
    const QString text = QString::fromUtf8(typed);
    for (const char* name : {"detailsName", "detailsTradeName"}) {
      // A QLabel's text() returns its source even when it is drawn as rich text, so comparing that
      // would miss markup being interpreted. ShownText is compared instead.
      EXPECT_EQ(testing::ShownText(dialog->findChild<QLabel*>(QString::fromLatin1(name))), text) << name;
    }
    auto* address = dialog->findChild<QWidget*>(QStringLiteral("detailsAddresses"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(testing::ShownText(address->findChild<QLabel*>(QStringLiteral("addressTitle"))),
              text + QStringLiteral(" (Principal)"));
    EXPECT_EQ(testing::ShownText(address->findChild<QLabel*>(QStringLiteral("addressLine"))),
              QStringLiteral("Av. ") + text);
    dialog->close();
    testing::Settle();
  }
}

TEST_F(TaxPayerDialogsTest, ADialogClosedDuringItsReadIgnoresTheLateResult) {
  const domain::TaxPayer customer = StoreCustomer("1712345678", "Ana Pérez", {"Casa*"});
  domain::TaxPayer gone = customer;
  gone.ID = 987654;
  struct Case {
    const char* what;
    bool details;
    domain::TaxPayer customer;
  };
  const Case cases[] = {
      {"details, read succeeds", true, customer},
      {"details, read fails", true, gone},
      {"edit, read succeeds", false, customer},
      {"edit, read fails", false, gone},
  };
  for (const Case& c : cases) {
    presenter_->seen.clear();
    // The gate starts shut, so the read stays pending and the dialog keeps its progress bar until
    // Open is called.
    auto gated = std::make_shared<testing::GatedTaxPayerService>(Service());
    if (c.details) {
      NewTaxPayerDetailsDialog(&window_, gated, c.customer)->Show();
    } else {
      NewEditTaxPayerDialog(&window_, gated, c.customer, [] { ADD_FAILURE() << "nothing was saved"; })->Show();
    }
    // The QPointer lets the test see when the closed dialog has really been deleted.
    QPointer<QDialog> dialog = WaitForDialog(c.details ? "taxPayerDetailsDialog" : "editTaxPayerDialog");
    ASSERT_FALSE(dialog.isNull()) << c.what;
    auto* bar = Field<QProgressBar>(dialog, "customerLoading");
    ASSERT_NE(bar, nullptr) << c.what;
    EXPECT_TRUE(bar->isVisible()) << c.what;
    EXPECT_EQ(bar->maximum(), 0) << "an endless bar";
    if (c.details && c.customer.ID == customer.ID) Screen(dialog, QStringLiteral("customer_details_loading"));
    Button(dialog, QStringLiteral("Cerrar"))->click();
    // The order matters: the dialog must be gone before the gate opens, so that the result, good
    // or bad, arrives with no dialog left to receive it.
    ASSERT_TRUE(WaitUntil([&] { return dialog.isNull(); })) << c.what;
    gated->Open();
    // The late result gets time to arrive. After that neither a message nor a dialog may have
    // appeared, not even for the customer that does not exist.
    testing::Settle(300);
    EXPECT_TRUE(presenter_->seen.empty()) << c.what;
    EXPECT_EQ(presenter_->OpenDialog(), nullptr) << c.what;
  }
}

TEST_F(TaxPayerDialogsTest, EditSavesTheGeneralDataOnly) {
  const domain::TaxPayer customer = StoreCustomer("1712345678001", "Ana Pérez", {"Bodega", "Casa*"});
  const domain::TaxPayer bare = StoreCustomer("0912345678", "Sin Direcciones", {});
  const domain::TaxPayer plain = StoreCustomer("0912345679", "Sin Principal", {"Zeta", "Alfa"});
  // A new customer with 13 digits gets type 04, so 08 is a value the form would not derive from
  // the number. If a save worked the type out again, the check of the stored row would show it.
  Scalar("UPDATE tax_payers SET identification_type = '08' WHERE id = " + std::to_string(customer.ID) +
         " RETURNING id");
  domain::TaxPayer passport = StoreCustomer("0912345670", "Con Pasaporte", {});
  // The letters would fail the digit check of a new customer. The identification is therefore
  // changed by SQL, and the local copy is changed to match.
  passport.Identification = "AB12345678";
  Scalar("UPDATE tax_payers SET identification = 'AB12345678', identification_type = '06' WHERE id = " +
         std::to_string(passport.ID) + " RETURNING id");

  struct Shown {
    const domain::TaxPayer* customer;
    const char* address;
  };
  // The address shown is the default's line. Without a default it is the first by alias, so Alfa
  // comes before Zeta although Zeta was given first. Without addresses it is "S/N".
  const Shown shown_cases[] = {{&customer, "Av. Casa"}, {&bare, "S/N"}, {&plain, "Av. Alfa"}, {&passport, "S/N"}};
  for (const Shown& s : shown_cases) {
    NewEditTaxPayerDialog(&window_, Service(), *s.customer, {})->Show();
    QDialog* dialog = WaitForDialog("editTaxPayerDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Loaded(dialog, "saveGeneral"));
    EXPECT_EQ(Text(dialog, "customerAddress"), QString::fromUtf8(s.address)) << s.customer->Name;
    EXPECT_FALSE(Field<QLineEdit>(dialog, "customerAddress")->isEnabled());
    EXPECT_FALSE(Field<QLineEdit>(dialog, "customerIdentification")->isEnabled());
    // The stored identification is not held against the user, since its entry is disabled. That is
    // why the passport with letters can be saved too.
    EXPECT_TRUE(Field<QPushButton>(dialog, "saveGeneral")->isEnabled()) << "the stored values pass";
    Button(dialog, QStringLiteral("Cerrar"))->click();
    testing::Settle();
  }

  int updates = 0;
  NewEditTaxPayerDialog(&window_, Service(), customer, [&] { updates++; })->Show();
  QDialog* dialog = WaitForDialog("editTaxPayerDialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(Loaded(dialog, "saveGeneral"));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Editar Cliente"));
  EXPECT_EQ(dialog->size(), QSize(600, 550));
  auto* tabs = dialog->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Direcciones"));
  EXPECT_FALSE(tabs->tabIcon(0).isNull());
  EXPECT_FALSE(tabs->tabIcon(1).isNull());
  EXPECT_EQ(Text(dialog, "customerIdentification"), QStringLiteral("1712345678001"));
  EXPECT_EQ(Text(dialog, "customerName"), QStringLiteral("Ana Pérez"));
  Screen(dialog, QStringLiteral("customer_edit_general"));

  // A failing field check holds the save back and keeps what was typed; the stored
  // identification, which nobody can change here, never does.
  EXPECT_TRUE(Field<QPushButton>(dialog, "saveGeneral")->isEnabled());
  // Empty, too short and blank names are refused alike. The click on the disabled button must
  // change nothing, and the entry must keep the text instead of falling back to the stored name.
  for (const char* name : {"", "Lu", "   "}) {
    Type(dialog, "customerName", QString::fromUtf8(name));
    EXPECT_FALSE(Field<QPushButton>(dialog, "saveGeneral")->isEnabled()) << name;
    Field<QPushButton>(dialog, "saveGeneral")->click();
    EXPECT_TRUE(presenter_->seen.empty()) << name;
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Text(dialog, "customerName"), QString::fromUtf8(name));
  }

  presenter_->seen.clear();
  Type(dialog, "customerName", QStringLiteral("Ana María Pérez"));
  Type(dialog, "customerTradeName", QStringLiteral("Tienda Ana"));
  Type(dialog, "customerPhone", QStringLiteral("022345678"));
  // The dialog deletes itself after a save, so the wait below needs a pointer that turns null.
  QPointer<QDialog> open = dialog;
  Field<QPushButton>(dialog, "saveGeneral")->click();
  // Count and message are read with no wait, so the save has to finish within the click. Only the
  // dialog's deletion may come later.
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(LastMessage(), QStringLiteral("Éxito|Cliente actualizado correctamente"));
  EXPECT_TRUE(WaitUntil([&] { return open.isNull(); })) << "closes after a save";
  EXPECT_EQ(StoredCustomer("1712345678001"), "08|Ana María Pérez|Tienda Ana|cliente@example.com|022345678")
      << "the stored identification type stays";
  EXPECT_EQ(StoredAddresses(customer.ID), "Casa*:Av. Casa,Bodega:Av. Bodega") << "addresses are not touched";

  // Deleted from another workstation meanwhile: said so, and the dialog stays for another try.
  presenter_->seen.clear();
  NewEditTaxPayerDialog(&window_, Service(), plain, [&] { updates++; })->Show();
  dialog = WaitForDialog("editTaxPayerDialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(Loaded(dialog, "saveGeneral"));
  // The addresses go first because they refer to the customer. The dialog has already loaded, so
  // it learns of the deletion only when it saves.
  Scalar("DELETE FROM tax_payer_addresses WHERE tax_payer_id = " + std::to_string(plain.ID));
  Scalar("DELETE FROM tax_payers WHERE id = " + std::to_string(plain.ID));
  Field<QPushButton>(dialog, "saveGeneral")->click();
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("El contribuyente no existe")});
  EXPECT_TRUE(dialog->isVisible());
  // The errors are not cleared between the clicks, so two of them mean that the button worked
  // again after the first refusal.
  Field<QPushButton>(dialog, "saveGeneral")->click();
  EXPECT_EQ(presenter_->Errors().size(), 2u) << "a second try is possible";
  // Still the one successful save from before: a refused save must not run the callback.
  EXPECT_EQ(updates, 1);
}

}  // namespace
}  // namespace sorlen::ui::components::taxpayer
