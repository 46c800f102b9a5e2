#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "domain/transaction.h"
#include "domain/user.h"
#include "logging/logger.h"
#include "ui/components/transaction/services.h"

namespace sorlen::ui::components {
class FormReturn;
}

namespace sorlen::ui::components::transaction {

// The input of the credit-note path.
struct SriVoidParams {
  std::string Motivo;
  std::string Password;
  std::int64_t OriginalTxID = 0;
};

// Voids one stored transaction. An authorized sale is voided with a credit note: the void
// first, the credit note for it second, and the void is taken back only when the service says
// no credit note of it can be at the authority; otherwise the void and its receipt stay for the
// synchronisation. When the service cannot say, the revert is tried, which never deletes a
// credit note that may be there. Anything else is voided locally after a confirmation. The path
// is chosen from the stored receipt before the question is asked (an invoice in flight is
// refused then); the service decides again when the void is stored, and when the receipt
// changed meanwhile the person is told and asked the question of the right path.
class VoidTransactionDialog : public std::enable_shared_from_this<VoidTransactionDialog> {
 public:
  VoidTransactionDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                        std::shared_ptr<TransactionService> service, std::shared_ptr<SriService> sri_service,
                        std::shared_ptr<TaxPayerService> tax_service, std::function<void()> callback,
                        std::int64_t tx_id, domain::User current_user);

  // Loads the transaction on the UI thread and takes the local or the credit-note path.
  void Show();

 private:
  // Asks the question of the path that `tx` as loaded allows, or shows why it is refused.
  void AskFor(const base::Context& ctx, const domain::Transaction& tx);
  // The stored receipt of `tx` allows another path than the one confirmed: says so, then asks
  // the question of that path.
  void TellPathChanged(const domain::Transaction& tx);
  void ShowLocalVoidDialog();
  void ShowSRIVoidDialog(const base::Context& ctx, const domain::Transaction& tx);
  // `form` brings the credit-note form back when the void is taken back; none for a local void.
  void ExecuteVoid(std::optional<SriVoidParams> params, std::shared_ptr<FormReturn> form);

  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<TransactionService> service_;
  std::shared_ptr<SriService> sri_service_;
  std::shared_ptr<TaxPayerService> tax_service_;
  std::function<void()> callback_;
  std::int64_t tx_id_;
  domain::User current_user_;
};

std::shared_ptr<VoidTransactionDialog> NewVoidTransactionDialog(
    QWidget* main_win, std::shared_ptr<logging::Logger> logger, std::shared_ptr<TransactionService> service,
    std::shared_ptr<SriService> sri_service, std::shared_ptr<TaxPayerService> tax_service,
    std::function<void()> callback, std::int64_t tx_id, domain::User current_user);

}  // namespace sorlen::ui::components::transaction
