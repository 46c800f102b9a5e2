#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "domain/transaction.h"
#include "ui/components/transaction/emission_handler.h"
#include "ui/components/transaction/services.h"

namespace sorlen::ui::components::transaction {

// The voucher of one stored transaction ("Comprobante de Transacción") with the actions its
// electronic receipt allows: emit, view and save the RIDE, resend the e-mail, synchronise,
// correct and re-emit. A successful action closes it and runs `on_changed`; a failed one leaves
// it open. Whenever receipt statuses may have changed (an emission, a retry, a synchronisation
// run), the open voucher reloads its transaction and shows what is stored now.
class DetailsDialog : public std::enable_shared_from_this<DetailsDialog> {
 public:
  DetailsDialog(QWidget* parent, std::int64_t transaction_id, std::shared_ptr<TransactionService> tx_service,
                std::shared_ptr<SriService> sri_service, std::function<void()> on_changed);

  // Opens the password prompt as soon as the voucher shows (a sale just stored).
  void SetAutoEmit(bool auto_emit) { auto_emit_ = auto_emit; }
  // Loads the transaction with all its relations, then opens the voucher.
  void Show();

  QDialog* Dialog() const { return dialog_; }
  const domain::Transaction& Transaction() const { return tx_; }

 private:
  friend std::shared_ptr<DetailsDialog> NewDetailsDialog(QWidget*, std::int64_t,
                                                         std::shared_ptr<TransactionService>,
                                                         std::shared_ptr<SriService>, std::function<void()>);

  // The transaction with all its relations, and for a void without a credit note of its own
  // the receipt status of the sale it voids, which decides whether the note is offered, and
  // that sale's customer, which decides whether it may be emitted; for a voided sale with an
  // authorized invoice, whether its void still lacks that note.
  struct Loaded {
    domain::Transaction tx;
    std::string voided_sale_status;
    std::optional<domain::TaxPayer> voided_sale_customer;
    bool credit_note_owed = false;
  };
  static base::Result<Loaded> Load(TransactionService& service, std::int64_t id);

  void Open(Loaded loaded);
  void Refresh();
  QWidget* BuildContent();
  QWidget* BuildActions();
  void GenerateAndShowRide();
  void AskWhereToSave(const std::filesystem::path& ride);
  void ResendEmail();
  void RetryEmission();
  // The credit note of a void left without one: refused at once for a final consumer's sale,
  // as the service would refuse it, otherwise prompted and emitted.
  void EmitCreditNote();
  void OnEmissionComplete();

  QPointer<QWidget> parent_;
  domain::Transaction tx_;
  std::string voided_sale_status_;
  std::optional<domain::TaxPayer> voided_sale_customer_;
  bool credit_note_owed_ = false;
  std::shared_ptr<TransactionService> tx_service_;
  std::shared_ptr<SriService> sri_service_;
  std::function<void()> on_changed_;
  QPointer<QDialog> dialog_;
  QPointer<QWidget> content_;  // holds what BuildContent made, replaced on a refresh
  std::shared_ptr<EmissionHandler> emission_handler_;
  bool auto_emit_ = false;
};

std::shared_ptr<DetailsDialog> NewDetailsDialog(QWidget* parent, std::int64_t transaction_id,
                                                std::shared_ptr<TransactionService> tx_service,
                                                std::shared_ptr<SriService> sri_service,
                                                std::function<void()> on_changed);

}  // namespace sorlen::ui::components::transaction
