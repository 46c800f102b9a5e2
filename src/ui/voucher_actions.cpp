// The receipt dialogs the transactions view opens: a row's voucher, its void, the queue.
#include <QTableView>

#include "ui/components/pagination.h"
#include "ui/components/transaction/details_dialog.h"
#include "ui/components/transaction/sri_queue_dialog.h"
#include "ui/components/transaction/void_dialog.h"
#include "ui/ui.h"

namespace sorlen::ui {

void UI::openVoucher(std::int64_t transaction_id, bool auto_emit) {
  // The callback can outlive this object, so it goes through a guarded pointer and does nothing
  // once the UI is destroyed.
  QPointer<UI> self = this;
  auto voucher = components::transaction::NewDetailsDialog(mainWindow, transaction_id, services.TxService,
                                                           services.SriService, [self] {
                                                             if (self) self->reloadCurrentPage();
                                                           });
  // Set before Show, since the flag decides what happens as soon as the voucher appears.
  voucher->SetAutoEmit(auto_emit);
  voucher->Show();
}

void UI::openVoidDialog(std::int64_t transaction_id) {
  QPointer<UI> self = this;
  components::transaction::NewVoidTransactionDialog(
      mainWindow, errorLogger, services.TxService, services.SriService, services.TaxService,
      [self] {
        // Goes back to page 1, whereas the voucher's callback stays on the page being viewed.
        if (self) self->reloadTransactions(1);
      },
      transaction_id, currentUser.value_or(domain::User{}))
      ->Show();
}

void UI::openSriQueue() {
  components::transaction::NewSriQueueDialog(mainWindow, services.SriService, services.TxService)->Show();
}

void UI::reloadCurrentPage() {
  // Without the transactions table there is nothing to refresh.
  if (!transactionList) return;
  const std::int64_t page = transactionPaginator ? transactionPaginator->GetCurrentPage() : 1;
  const std::int64_t page_size = transactionPaginator ? transactionPaginator->GetPageSize() : 10;
  // Page and size fall back separately when missing or not positive: a paginator reporting page 0
  // and size 25 loads page 1 with 25 rows, and no paginator at all gives page 1 with 10.
  loadTransactions(page > 0 ? page : 1, page_size > 0 ? page_size : 10);
}

}  // namespace sorlen::ui
