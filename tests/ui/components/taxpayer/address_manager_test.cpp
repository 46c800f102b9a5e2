/*
 * Drives a customer's address list through its own buttons and dialogs, then compares three views
 * of the result: the rows on screen, the state of the default buttons and the rows in the
 * database. The fixture's helpers click and type, wait until the list shows the expected rows, and
 * read the tables directly. One test walks a single customer through a chain of changes, one types
 * past the entry limits, and one makes the service refuse or fail while the list must keep its
 * rows.
 */
#include "ui/components/taxpayer/address_manager.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/components/taxpayer/edit_tax_payer_dialog.h"
#include "ui/components/taxpayer/tax_payer_fixture.h"

namespace sorlen::ui::components::taxpayer {
namespace {

using testing::WaitUntil;

class AddressManagerTest : public testing::TaxPayerDialogTest {
 protected:
  // Returns null for a row past the end of the list, which is what ends the loop in
  // DefaultButtons. The buttons carry the same object names in each row, so the search has to
  // start from the widget of that one row.
  static QToolButton* RowButton(QWidget* within, int row, const char* name) {
    auto* list = within->findChild<QListWidget*>(QStringLiteral("addressList"));
    if (list == nullptr || row >= list->count()) return nullptr;
    return list->itemWidget(list->item(row))->findChild<QToolButton*>(QString::fromLatin1(name));
  }

  // The default buttons' states, row by row: "on" enabled, "off" disabled.
  static std::vector<std::string> DefaultButtons(QWidget* within) {
    std::vector<std::string> states;
    for (int row = 0; QToolButton* button = RowButton(within, row, "addressDefault"); ++row) {
      states.push_back(button->isEnabled() ? "on" : "off");
    }
    return states;
  }

  bool WaitForRows(QWidget* within, const std::vector<QString>& want) {
    // The whole list must match, order included. After a timeout the rows really shown are added
    // as failures, because the caller's assert on a bool could not tell them.
    const bool shown = WaitUntil([&] { return Rows(within, "addressList") == want; });
    if (!shown) {
      for (const QString& row : Rows(within, "addressList")) ADD_FAILURE() << "row: " << row.toStdString();
    }
    return shown;
  }

  // Fills and saves the address dialog that is open.
  void SaveAddress(const QString& alias, const QString& line1, const QString& title) {
    FormDialog* form = WaitForForm();
    // An ASSERT here leaves only this helper, not the test that called it, so callers still need
    // their own check of the result afterwards.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), title);
    Type(form, "addressAliasEntry", alias);
    Type(form, "addressLine1Entry", line1);
    ASSERT_TRUE(form->ConfirmButton()->isEnabled());
    form->ConfirmButton()->click();
  }
};

TEST_F(AddressManagerTest, AddressesAreAddedEditedMadeDefaultAndDeleted) {
  // A star after an alias marks the default address, both in what StoreCustomer takes and in what
  // StoredAddresses gives back. The first line is made from the alias: "Casa*" is shown as "Casa
  // (Predeterminada)/Av. Casa".
  const domain::TaxPayer customer = StoreCustomer("1712345678", "Ana Pérez", {"Casa*"});
  int updates = 0;
  NewEditTaxPayerDialog(&window_, Service(), customer, [&] { updates++; })->Show();
  QDialog* dialog = nullptr;
  // The dialog can be open before its content has been read, so the wait covers the list as well
  // as the window.
  ASSERT_TRUE(WaitUntil([&] {
    dialog = presenter_->OpenDialog(QStringLiteral("editTaxPayerDialog"));
    return dialog != nullptr && dialog->findChild<QListWidget*>(QStringLiteral("addressList")) != nullptr;
  }));
  dialog->findChild<QTabWidget*>()->setCurrentIndex(1);
  ASSERT_TRUE(WaitForRows(dialog, {QStringLiteral("Casa (Predeterminada)/Av. Casa")}));
  // The default address cannot be made the default again, hence "off" for its button.
  EXPECT_EQ(DefaultButtons(dialog), std::vector<std::string>{"off"});

  // A new address: both checks first, then a plain (non-default) row.
  Field<QPushButton>(dialog, "addressAdd")->click();
  FormDialog* form = WaitForForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Nueva Dirección"));
  EXPECT_EQ(form->size(), QSize(600, 380));
  EXPECT_EQ(Field<QLineEdit>(form, "addressEmailEntry")->placeholderText(),
            QStringLiteral("sucursal@ejemplo.com (Opcional)"));
  EXPECT_FALSE(form->ConfirmButton()->isEnabled());
  Type(form, "addressAliasEntry", QStringLiteral("Bodega"));
  EXPECT_FALSE(form->ConfirmButton()->isEnabled()) << "no first line";
  Type(form, "addressLine1Entry", QStringLiteral("Av. Bodega"));
  Type(form, "addressLine2Entry", QStringLiteral("Galpón 3"));
  Type(form, "addressPhoneEntry", QStringLiteral("042222222"));
  EXPECT_TRUE(form->ConfirmButton()->isEnabled());
  Screen(form, QStringLiteral("customer_address_new"));
  form->ConfirmButton()->click();
  ASSERT_TRUE(WaitForRows(dialog, {QStringLiteral("Casa (Predeterminada)/Av. Casa"), QStringLiteral("Bodega/Av. Bodega")}));
  EXPECT_EQ(DefaultButtons(dialog), (std::vector<std::string>{"off", "on"}));
  // Joining with NULL in SQL makes the whole text NULL, so the email goes through coalesce. An
  // email entry left blank is expected as NULL, not as an empty text.
  EXPECT_EQ(Scalar("SELECT address_line2 || '|' || phone || '|' || coalesce(email_notification, 'NULL') "
                   "FROM tax_payer_addresses WHERE alias = 'Bodega'"),
            "Galpón 3|042222222|NULL");
  Screen(dialog, QStringLiteral("customer_edit_addresses"));

  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<QString> rows;
    std::vector<std::string> buttons;
    const char* stored;
  };
  // The steps form a chain: each starts from the list the one before it left, so the row numbers
  // are positions in that list. Expected rows have the default first and the others by alias. That
  // is why Casa and Bodega trade places once Bodega becomes the default, and why row 0 is then
  // another address.
  const Step steps[] = {
      {"edit a plain address: it stays plain",
       [&] {
         RowButton(dialog, 1, "addressEdit")->click();
         FormDialog* edit = WaitForForm();
         ASSERT_NE(edit, nullptr);
         // The form must open with what the earlier save stored, including the second line and
         // phone that the list does not show. SaveAddress then fills this same open form.
         EXPECT_EQ(Text(edit, "addressAliasEntry"), QStringLiteral("Bodega"));
         EXPECT_EQ(Text(edit, "addressLine2Entry"), QStringLiteral("Galpón 3"));
         EXPECT_EQ(Text(edit, "addressPhoneEntry"), QStringLiteral("042222222"));
         SaveAddress(QStringLiteral("Bodega"), QStringLiteral("Av. Nueva"), QStringLiteral("Editar Dirección"));
       },
       {QStringLiteral("Casa (Predeterminada)/Av. Casa"), QStringLiteral("Bodega/Av. Nueva")},
       {"off", "on"},
       "Casa*:Av. Casa,Bodega:Av. Nueva"},
      {"edit the default: it stays the default",
       [&] {
         RowButton(dialog, 0, "addressEdit")->click();
         // Only the bare alias is typed; "(Predeterminada)" belongs to the row's title. The star
         // in the stored text shows that the save did not drop the default mark.
         SaveAddress(QStringLiteral("Casa"), QStringLiteral("Calle 2"), QStringLiteral("Editar Dirección"));
       },
       {QStringLiteral("Casa (Predeterminada)/Calle 2"), QStringLiteral("Bodega/Av. Nueva")},
       {"off", "on"},
       "Casa*:Calle 2,Bodega:Av. Nueva"},
      {"make the other one the default", [&] { RowButton(dialog, 1, "addressDefault")->click(); },
       {QStringLiteral("Bodega (Predeterminada)/Av. Nueva"), QStringLiteral("Casa/Calle 2")},
       {"off", "on"},
       "Bodega*:Av. Nueva,Casa:Calle 2"},
      {"an alias of blanks is stored",
       [&] {
         Field<QPushButton>(dialog, "addressAdd")->click();
         // Two blanks are enough to enable the confirm button, and they are kept as typed. They
         // sort ahead of "Casa", which moves Casa from row 1 to row 2 for the steps that follow.
         SaveAddress(QStringLiteral("  "), QStringLiteral("Km 5"), QStringLiteral("Nueva Dirección"));
       },
       {QStringLiteral("Bodega (Predeterminada)/Av. Nueva"), QStringLiteral("  /Km 5"), QStringLiteral("Casa/Calle 2")},
       {"off", "on", "on"},
       "Bodega*:Av. Nueva,  :Km 5,Casa:Calle 2"},
      {"a declined delete keeps it",
       [&] {
         // This refusal is meant for one question. The later deletes set no answer and are
         // expected to go through.
         presenter_->answers = {false};
         RowButton(dialog, 2, "addressDelete")->click();
       },
       {QStringLiteral("Bodega (Predeterminada)/Av. Nueva"), QStringLiteral("  /Km 5"), QStringLiteral("Casa/Calle 2")},
       {"off", "on", "on"},
       "Bodega*:Av. Nueva,  :Km 5,Casa:Calle 2"},
      {"delete a plain one", [&] { RowButton(dialog, 2, "addressDelete")->click(); },
       {QStringLiteral("Bodega (Predeterminada)/Av. Nueva"), QStringLiteral("  /Km 5")},
       {"off", "on"},
       "Bodega*:Av. Nueva,  :Km 5"},
      {"delete the default: none is left", [&] { RowButton(dialog, 0, "addressDelete")->click(); },
       {QStringLiteral("  /Km 5")},
       {"on"},
       "  :Km 5"},
      {"delete the last one", [&] { RowButton(dialog, 0, "addressDelete")->click(); }, {}, {}, ""},
  };
  for (const Step& step : steps) {
    // Clearing before each step keeps errors from leaking into the next one. It also leaves
    // exactly the last delete's question in the list for the checks after the loop.
    presenter_->seen.clear();
    step.act();
    ASSERT_TRUE(WaitForRows(dialog, step.rows)) << step.what;
    EXPECT_EQ(DefaultButtons(dialog), step.buttons) << step.what;
    EXPECT_EQ(StoredAddresses(customer.ID), step.stored) << step.what;
    EXPECT_TRUE(presenter_->Errors().empty()) << step.what;
  }
  EXPECT_EQ(presenter_->seen.size(), 1u);
  EXPECT_EQ(presenter_->seen[0].title, QStringLiteral("Borrar Dirección"));
  EXPECT_EQ(presenter_->seen[0].default_answer, QStringLiteral("No")) << "Enter keeps the address";
  EXPECT_EQ(presenter_->seen[0].text, QStringLiteral("¿Está seguro que desea eliminar esta dirección?"));
  // With no address left, the customer read back from the service falls to the "S/N" text instead
  // of an empty line.
  auto read = Service()->GetByID(base::Context::Background(), customer.ID,
                                 domain::ApplyOptions<domain::TaxPayerOptions>({domain::WithAddresses}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetDefaultAddress(), "S/N");
  EXPECT_EQ(updates, 0) << "address changes do not reload the customers";
}

TEST_F(AddressManagerTest, NoFieldTakesMoreThanItsColumnStores) {
  const domain::TaxPayer customer = StoreCustomer("1712345678", "Ana Pérez", {"Casa*"});
  QWidget holder;
  holder.setLayout(new QVBoxLayout());
  holder.layout()->addWidget(NewAddressManager(&window_, Service(), customer)->UI());
  holder.show();
  Field<QPushButton>(&holder, "addressAdd")->click();
  FormDialog* form = WaitForForm();
  ASSERT_NE(form, nullptr);
  struct Case {
    const char* field;
    int stored;
  };
  const Case cases[] = {{"addressAliasEntry", 100}, {"addressLine1Entry", 300}, {"addressLine2Entry", 200},
                        {"addressPhoneEntry", 20}, {"addressEmailEntry", 255}};
  for (const Case& c : cases) {
    auto* entry = Field<QLineEdit>(form, c.field);
    // Five more characters are typed than the column stores, so the entry itself has to stop them:
    // 105 nines in the alias must leave 100.
    QTest::keyClicks(entry, QString(c.stored + 5, QLatin1Char('9')));
    EXPECT_EQ(entry->text().size(), c.stored) << c.field;
  }
  // A row of nines is no email address, so this optional entry is emptied before saving. The other
  // four keep their full length, and the save then shows that the columns take it.
  Field<QLineEdit>(form, "addressEmailEntry")->clear();
  form->ConfirmButton()->click();
  // The stored text grows only when the second address is in the table, so a longer text than the
  // first address alone means the save arrived.
  ASSERT_TRUE(WaitUntil([&] { return StoredAddresses(customer.ID).size() > std::string("Casa*:Av. Casa").size(); }));
  EXPECT_TRUE(presenter_->Errors().empty());
}

TEST_F(AddressManagerTest, ChangesTheServiceRefusesAreShownAndTheListStays) {
  const domain::TaxPayer mine = StoreCustomer("1712345678", "Ana Pérez", {"Casa*", "Local"});
  const domain::TaxPayer theirs = StoreCustomer("0912345678", "Otro Cliente", {"Matriz*"});
  // A list that holds another customer's address, as a stale or tampered one could.
  domain::TaxPayer stale = mine;
  stale.Addresses.push_back(theirs.Addresses[0]);
  // Matriz comes as its owner's default, and a default row has its button disabled. Without this
  // line the first case could not click it.
  stale.Addresses.back().IsDefault = false;
  auto gated = std::make_shared<testing::GatedTaxPayerService>(Service());
  // The gate is opened at once because no read has to be held back here; the wrapper is used for
  // FailReads in the last case.
  gated->Open();
  QWidget holder;
  holder.setLayout(new QVBoxLayout());
  holder.layout()->addWidget(NewAddressManager(&window_, gated, stale)->UI());
  holder.resize(500, 300);
  holder.show();
  const std::vector<QString> rows = {QStringLiteral("Casa (Predeterminada)/Av. Casa"), QStringLiteral("Local/Av. Local"),
                                     QStringLiteral("Matriz/Av. Matriz")};
  // No wait is needed, since the manager shows the addresses of the customer it was given, the
  // foreign one included.
  ASSERT_EQ(Rows(&holder, "addressList"), rows);

  struct Case {
    const char* what;
    std::function<void()> act;
    const char* error;
  };
  // The cases share one list and one database. Local is gone from the table after the second case,
  // yet its row is still expected on screen in the third.
  const Case cases[] = {
      {"another customer's address as the default", [&] { RowButton(&holder, 2, "addressDefault")->click(); },
       "La dirección no pertenece a este cliente"},
      {"an address gone meanwhile",
       [&] {
         Scalar("DELETE FROM tax_payer_addresses WHERE alias = 'Local'");
         RowButton(&holder, 1, "addressDefault")->click();
       },
       "La dirección no existe"},
      {"an address that cannot be read back",
       [&] {
         // Only the reading back fails, not the save. The table ends with "Calle 9" while the list
         // still says "Av. Casa", which is why the stored text and the rows differ at the end.
         gated->FailReads();
         RowButton(&holder, 0, "addressEdit")->click();
         SaveAddress(QStringLiteral("Casa"), QStringLiteral("Calle 9"), QStringLiteral("Editar Dirección"));
       },
       "Error al refrescar direcciones: sin conexión"},
  };
  for (const Case& c : cases) {
    presenter_->seen.clear();
    c.act();
    ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); })) << c.what;
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QString::fromUtf8(c.error)}) << c.what;
    // A refresh that came late would still change the rows, so some time passes before they are
    // compared.
    testing::Settle(100);
    EXPECT_EQ(Rows(&holder, "addressList"), rows) << c.what << ": the list stays as it was";
  }
  EXPECT_EQ(StoredAddresses(mine.ID), "Casa*:Calle 9");
  // The refused request must not have touched the other customer's address or its default mark.
  EXPECT_EQ(StoredAddresses(theirs.ID), "Matriz*:Av. Matriz");
}

}  // namespace
}  // namespace sorlen::ui::components::taxpayer
