#pragma once

#include <QDialog>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>
#include <memory>
#include <vector>

#include "domain/read_models.h"
#include "ui/components/load_tickets.h"
#include "ui/components/transaction/services.h"

namespace sorlen::ui::components::transaction {

// "Cola de Procesamiento SRI": the receipts still on their way to the authority, a forced
// synchronisation run, and the voucher of any listed receipt.
class SriQueueDialog : public std::enable_shared_from_this<SriQueueDialog> {
 public:
  SriQueueDialog(QWidget* parent, std::shared_ptr<SriService> sri_service,
                 std::shared_ptr<TransactionService> tx_service);

  // Opens the dialog, then loads the rows.
  void Show();
  void LoadData();
  void ForceSync();

  QDialog* Dialog() const { return dialog_; }
  QTableWidget* List() const { return list_; }

 private:
  QWidget* BuildContent();
  void FillList();
  void ChooseRow(int row);

  QPointer<QWidget> parent_;
  std::shared_ptr<SriService> sri_service_;
  std::shared_ptr<TransactionService> tx_service_;
  QPointer<QDialog> dialog_;
  std::vector<domain::ReceiptSummary> data_;
  LoadTickets loads_;
  QPointer<QTableWidget> list_;
};

std::shared_ptr<SriQueueDialog> NewSriQueueDialog(QWidget* parent, std::shared_ptr<SriService> sri_service,
                                                  std::shared_ptr<TransactionService> tx_service);

}  // namespace sorlen::ui::components::transaction
