#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "domain/transaction.h"
#include "ui/components/transaction/services.h"

namespace sorlen::ui::components::transaction {

// Turns the user's "emit" into a receipt at the authority: asks for the certificate password
// (and a credit note's reason), emits behind the cancellable progress dialog, reloads the
// transaction and shows the authority's verdict.
class EmissionHandler : public std::enable_shared_from_this<EmissionHandler> {
 public:
  // Runs with the reloaded transaction once the verdict of a successful emission is dismissed.
  using Completion = std::function<void(const domain::Transaction& reloaded)>;

  EmissionHandler(QWidget* parent, std::shared_ptr<TransactionService> tx_service,
                  std::shared_ptr<SriService> sri_service, Completion on_complete);

  // The password prompt ("Seguridad") over `over` (the handler's window when null), then the
  // emission; "Cancelar" ends it with no call.
  void PromptPasswordAndEmit(const domain::Transaction& tx, QWidget* over = nullptr);
  // Emits an invoice or, for a voiding transaction, its credit note with `reason`.
  void EmitDocument(const domain::Transaction& tx, const std::string& password, const std::string& reason);
  // The verdict of the transaction's latest receipt; `dismissed` runs once after it closed, at
  // once when there is no receipt.
  void ShowSRIFeedback(const domain::Transaction& tx, std::function<void()> dismissed);

 private:
  QPointer<QWidget> parent_;
  std::shared_ptr<TransactionService> tx_service_;
  std::shared_ptr<SriService> sri_service_;
  Completion on_complete_;
};

std::shared_ptr<EmissionHandler> NewEmissionHandler(QWidget* parent,
                                                    std::shared_ptr<TransactionService> tx_service,
                                                    std::shared_ptr<SriService> sri_service,
                                                    EmissionHandler::Completion on_complete);

}  // namespace sorlen::ui::components::transaction
