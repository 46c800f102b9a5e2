// The sale dialogs as the transactions view opens them: the "Venta" button and a row's edit.
#include "base/context.h"
#include "domain/options.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/transaction/add_transaction_dialog.h"
#include "ui/components/transaction/edit_transaction_dialog.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

// Opens the sale dialogs for a new sale and for an existing transaction, handing both the same
// subset of the services and a callback that reloads the transactions. An edit first loads the
// transaction and, by its category, may go to the expense editor instead.
components::transaction::SaleServices SaleServicesOf(const Services& services) {
  return {
      .transactions = services.TxService,
      .recurring = services.RecurService,
      .categories = services.CatService,
      .tax_payers = services.TaxService,
      .issuers = services.IssuerService,
      .sri = services.SriService,
  };
}

}  // namespace

void UI::openSaleEntry() {
  // With nobody logged in, the dialog gets a default User rather than none.
  components::transaction::NewAddTransactionDialog(
      mainWindow, errorLogger, SaleServicesOf(services), [this] { reloadTransactions(1); }, selectedAccountID,
      currentUser.value_or(domain::User{}), [this](std::int64_t id) { openVoucher(id, true); })
      ->Show();
}

void UI::openTransactionEdit(std::int64_t transaction_id) {
  // On the UI thread and without a deadline: the person waits for the database.
  auto loaded = services.TxService->GetTransactionByID(
      base::Context::Background(), transaction_id,
      domain::ApplyOptions<domain::TransactionOptions>({domain::WithAllRelations}));
  // A failed load is shown to the person and no dialog opens.
  if (!loaded) {
    components::ShowError(mainWindow, loaded.error());
    return;
  }
  // The category is tested before its type is read: a transaction without one, or with another
  // type, goes on to the sale dialog.
  if (loaded->Category && loaded->Category->Type == "Egreso") {
    openExpenseEdit(loaded->ID);
    return;
  }
  components::transaction::NewEditTransactionDialog(mainWindow, errorLogger, SaleServicesOf(services),
                                                    [this] { reloadTransactions(1); }, loaded->ID, selectedAccountID,
                                                    currentUser.value_or(domain::User{}))
      ->Show();
}

}  // namespace sorlen::ui
