/*
 * Drives the transaction filters form through the real window and checks two results of confirming
 * it: the filters kept in ui_.currentTransactionFilters and the rows the list then shows. The
 * fixture inserts four transactions over three categories, logs in and opens the transactions
 * page, so a test starts from the full list. From there a test presses the filters button, fills
 * the form's named fields and confirms or cancels. Category choice goes through a fake picker that
 * answers with one fixed category, and the filters are compared as one line of text.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "ui/components/form_dialog.h"
#include "ui/components/latin_date_entry.h"
#include "ui/desktop_fixture.h"
#include "ui/ledger_dialogs.h"
#include "ui/theme_screens.h"
#include "ui/transaction_table_model.h"

namespace sorlen::ui {
namespace {

using components::FormDialog;
using components::LatinDateEntry;
using testing::Child;
using testing::WaitUntil;

// The filters as one text, absent fields as "-".
std::string Describe(const domain::TransactionFilters& f) {
  auto date = [](const std::optional<base::Date>& d) { return d ? d->ToIso() : std::string("-"); };
  // The brackets keep spaces at the ends of a description visible, so "pago " gives
  // description=[pago ]. An absent description gives [-].
  return "start=" + date(f.StartDate) + " end=" + date(f.EndDate) +
         " category=" + (f.CategoryID ? std::to_string(*f.CategoryID) : "-") +
         " type=" + f.CategoryType.value_or("-") + " description=[" + f.Description.value_or("-") + "]";
}

class FiltersDialogTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    testing::UseProgramTheme();
    InsertTransaction(account_, sales_, "ING-202503-0001", "2025-03-05", 100, "Venta mostrador");
    InsertTransaction(account_, services_, "EGR-202503-0001", "2025-03-10", 30, "Pago luz");
    InsertTransaction(account_, rent_, "EGR-202504-0001", "2025-04-02", 400, "Arriendo local");
    InsertTransaction(account_, sales_, "ING-202504-0001", "2025-04-15", 80, "Venta online");
    // The fake's answer carries the id of the inserted category, because the category filter is
    // compared by id. With another id the filtered list would not hold the "Pago luz" row the
    // cases expect.
    picker_.answer = domain::Category{};
    picker_.answer->ID = services_;
    picker_.answer->Name = "Servicios";
    picker_.answer->Type = "Egreso";
    ui_.pickCategory = picker_.Picker();
    LoginAs("jefa", "Supervisor");
    auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ui_.navList->setCurrentItem(items[0]);
    // The model may not exist yet when the page is chosen, so it is tested before its rows are
    // counted. Waiting for all four rows means a test never begins on a half-filled list.
    ASSERT_TRUE(WaitUntil([&] { return ui_.transactionModel && ui_.transactionModel->rowCount() == 4; }));
  }

  // The dialog is looked up right after the click, without waiting, so the click has to return
  // with the form already open. Callers check the result for null.
  FormDialog* PressFilters() {
    ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("filtersButton"))->click();
    return presenter_->OpenDialog<FormDialog>(QStringLiteral("filtersDialog"));
  }

  // The transaction numbers the list shows, top to bottom.
  std::string Listed() {
    // Rows are joined with commas in the order shown, so a comparison checks order as well as
    // content. An empty list gives an empty string, which is what the case with start after end
    // expects.
    std::string numbers;
    for (int row = 0; row < ui_.transactionModel->rowCount(); ++row) {
      if (!numbers.empty()) numbers += ",";
      numbers += ui_.transactionModel->Summary(row).TransactionNumber;
    }
    return numbers;
  }

  // These initialisers insert their rows while the fixture is being built, before SetUp runs, so
  // the ids are ready for the transactions that refer to them.
  std::int64_t account_ = InsertAccount("Caja Chica");
  std::int64_t sales_ = InsertCategory("Ventas", "Ingreso");
  std::int64_t services_ = InsertCategory("Servicios", "Egreso");
  std::int64_t rent_ = InsertCategory("Arriendo", "Egreso");
  testing::FakeCategoryPicker picker_;
};

TEST_F(FiltersDialogTest, EachCombinationGivesItsFiltersAndTheListShowsOnlyMatchingRows) {
  const std::string services = std::to_string(services_);
  struct Case {
    const char* what;
    QString start;
    QString end;
    bool pick_category;
    QString type;
    QString description;
    std::string want_filters;
    std::string want_rows;
  };
  // Dates are typed day first: 05/03/2025 is 5 March, and the rows dated exactly 5 and 10 March
  // both stay in. "32/01/2025" is no date, so the start is left out and "venta" alone filters,
  // finding "Venta mostrador" and "Venta online" despite the capital. The rows are expected newest
  // first.
  const Case cases[] = {
      {"untouched", "", "", false, "All", "", "start=- end=- category=- type=- description=[-]",
       "ING-202504-0001,EGR-202504-0001,EGR-202503-0001,ING-202503-0001"},
      {"start only", "01/04/2025", "", false, "All", "", "start=2025-04-01 end=- category=- type=- description=[-]",
       "ING-202504-0001,EGR-202504-0001"},
      {"both dates, inclusive", "05/03/2025", "10/03/2025", false, "All", "",
       "start=2025-03-05 end=2025-03-10 category=- type=- description=[-]", "EGR-202503-0001,ING-202503-0001"},
      {"start after end, as typed", "31/03/2025", "01/03/2025", false, "All", "",
       "start=2025-03-31 end=2025-03-01 category=- type=- description=[-]", ""},
      {"unparsable start", "32/01/2025", "", false, "All", "venta",
       "start=- end=- category=- type=- description=[venta]", "ING-202504-0001,ING-202503-0001"},
      {"category with All", "", "", true, "All", "", "start=- end=- category=" + services + " type=- description=[-]",
       "EGR-202503-0001"},
      {"expense type", "", "", false, "Egreso", "", "start=- end=- category=- type=Egreso description=[-]",
       "EGR-202504-0001,EGR-202503-0001"},
      {"income type", "", "", false, "Ingreso", "", "start=- end=- category=- type=Ingreso description=[-]",
       "ING-202504-0001,ING-202503-0001"},
      {"lower-case type", "", "", false, "ingreso", "", "start=- end=- category=- type=- description=[-]",
       "ING-202504-0001,EGR-202504-0001,EGR-202503-0001,ING-202503-0001"},
      {"empty type text", "", "", false, "", "", "start=- end=- category=- type=- description=[-]",
       "ING-202504-0001,EGR-202504-0001,EGR-202503-0001,ING-202503-0001"},
      {"description as typed", "", "", false, "All", "pago ", "start=- end=- category=- type=- description=[pago ]",
       "EGR-202503-0001"},
      {"everything", "01/03/2025", "31/03/2025", true, "Egreso", "luz",
       "start=2025-03-01 end=2025-03-31 category=" + services + " type=Egreso description=[luz]", "EGR-202503-0001"},
  };
  // Each case confirms over the filters of the case before, so these must be replaced and not
  // added to. The case with an unparsable start follows one that leaves the list empty, and still
  // has to find two rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormDialog* dialog = PressFilters();
    ASSERT_NE(dialog, nullptr);
    Child<LatinDateEntry>(dialog, "filterStartDate")->Entry()->setText(c.start);
    Child<LatinDateEntry>(dialog, "filterEndDate")->Entry()->setText(c.end);
    if (c.pick_category) Child<QToolButton>(dialog, "filterCategoryButton")->click();
    // On a select that can't be edited, setCurrentText does nothing unless the text matches a
    // choice exactly, case included. So "ingreso" and "" leave "All" chosen, and the filters get
    // no type.
    Child<QComboBox>(dialog, "filterType")->setCurrentText(c.type);  // only a choice is taken
    Child<QLineEdit>(dialog, "filterDescription")->setText(c.description);
    dialog->ConfirmButton()->click();
    // Neither check waits, so the click must have stored the filters and refilled the list by the
    // time it returns.
    EXPECT_EQ(Describe(ui_.currentTransactionFilters), c.want_filters);
    EXPECT_EQ(Listed(), c.want_rows);
  }
  // Two cases pick a category, "category with All" and "everything", hence two entries. Another
  // case that picks needs a higher count here.
  EXPECT_EQ(picker_.types, std::vector<std::optional<std::string>>(2, std::nullopt)) << "any category type";
}

TEST_F(FiltersDialogTest, TheFormStartsEmptyAndCancelChangesNothing) {
  FormDialog* dialog = PressFilters();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Filtros Avanzados"));
  EXPECT_EQ(dialog->ConfirmButton()->text(), QStringLiteral("Aplicar"));
  EXPECT_EQ(dialog->size(), QSize(480, 380));
  EXPECT_EQ(Child<QComboBox>(dialog, "filterType")->currentText(), QStringLiteral("All"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "filterDescription")->placeholderText(), QStringLiteral("Filter by description"));
  // A filter is put in force first, so that the cancel further down has something to keep. Without
  // it, a cancel that cleared the filters would go unnoticed.
  Child<LatinDateEntry>(dialog, "filterStartDate")->Entry()->setText(QStringLiteral("01/04/2025"));
  dialog->ConfirmButton()->click();
  ASSERT_EQ(Listed(), "ING-202504-0001,EGR-202504-0001");

  // A new form shows none of the filters in force; cancelling it after a pick keeps them.
  dialog = PressFilters();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Child<LatinDateEntry>(dialog, "filterStartDate")->Entry()->text().isEmpty());
  EXPECT_EQ(Child<QLabel>(dialog, "filterCategory")->text(), QStringLiteral("Categoría"));
  Child<QToolButton>(dialog, "filterCategoryButton")->click();
  EXPECT_EQ(Child<QLabel>(dialog, "filterCategory")->text(), QStringLiteral("Servicios"));
  Child<QComboBox>(dialog, "filterType")->setCurrentText(QStringLiteral("Egreso"));
  Child<QLineEdit>(dialog, "filterDescription")->setText(QStringLiteral("luz"));
  // The picture is taken while the form is open and filled in, so it has to come before the
  // cancel.
  EXPECT_TRUE(testing::SaveScreenInBothThemes(dialog, QStringLiteral("filters_dialog")));
  dialog->CancelButton()->click();
  // Had the cancel applied the form, the category, type and "luz" would leave only EGR-202503-0001
  // in the list.
  EXPECT_EQ(Describe(ui_.currentTransactionFilters), "start=2025-04-01 end=- category=- type=- description=[-]");
  EXPECT_EQ(Listed(), "ING-202504-0001,EGR-202504-0001");
}

}  // namespace
}  // namespace sorlen::ui
