/*
 * Posts the difference found by a reconciliation as one transaction, through a small form. The
 * factory constructs the handler, then fills the form and starts a category look-up on a worker;
 * showing the form comes last, and confirming it leads to the save. The save depends on the
 * category that the look-up leaves behind and is refused while there is none. Both workers hand
 * their results back to the UI thread, where the widgets and the chosen category are touched.
 * Pending callbacks hold shared pointers to the handler, which keep it alive until they have run.
 */
#include "ui/components/transaction/adjustment_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <chrono>

#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/busy_dialog.h"
#include "ui/components/ui_thread.h"

namespace sorlen::ui::components::transaction {

namespace {

constexpr std::chrono::seconds kLookupTimeout{10};
constexpr std::chrono::seconds kSaveTimeout{15};

}  // namespace

// The sign is spent here on the type, so the amount can be stored without one: a difference of
// 12.50 gives "Ingreso" and -12.50 gives "Egreso", both with 12.50. Zero also falls to "Egreso".
std::string AdjustmentType(const base::Decimal& difference) { return difference.Sign() > 0 ? "Ingreso" : "Egreso"; }

// Builds the widgets and nothing more. The look-up needs shared_from_this, which does not work
// until a shared_ptr owns the object, so it waits for prefillForm.
AdjustmentDialogHandler::AdjustmentDialogHandler(QWidget* parent, std::shared_ptr<logging::Logger> error_logger,
                                                 std::shared_ptr<TransactionService> tx_service,
                                                 std::shared_ptr<CategoryService> cat_service,
                                                 const domain::Reconciliation& data, std::function<void()> on_confirm,
                                                 domain::User current_user)
    : tx_service_(std::move(tx_service)),
      cat_service_(std::move(cat_service)),
      error_logger_(std::move(error_logger)),
      parent_(parent),
      on_confirm_(std::move(on_confirm)),
      account_id_(data.AccountID),
      transaction_date_(base::Date::Today()),
      current_user_(std::move(current_user)) {
  auto* dialog = new FormDialog(QStringLiteral("Crear Transacción de Ajuste"), QStringLiteral("Crear"),
                                QStringLiteral("Cancelar"), parent);
  dialog->setObjectName(QStringLiteral("adjustmentDialog"));
  dialog->AskBeforeDiscarding();
  dialog_ = dialog;
  ValidatedForm* form = dialog->Form();
  description_ = new QPlainTextEdit(form);
  description_->setObjectName(QStringLiteral("adjustmentDescription"));
  // Tab moves on to the next control instead of typing a tab into the description.
  description_->setTabChangesFocus(true);
  description_->setFixedHeight(84);
  amount_label_ = new QLabel(form);
  amount_label_->setObjectName(QStringLiteral("adjustmentAmount"));
  date_label_ = new QLabel(form);
  date_label_->setObjectName(QStringLiteral("adjustmentDate"));
  category_label_ = new QLabel(QStringLiteral("Buscando categoría..."), form);
  category_label_->setObjectName(QStringLiteral("adjustmentCategory"));
  // The category name comes from stored data; as plain text, markup in it is shown literally.
  category_label_->setTextFormat(Qt::PlainText);
  form->AddRow(QStringLiteral("Descripción"), description_);
  form->AddRow(QStringLiteral("Monto"), amount_label_);
  form->AddRow(QStringLiteral("Fecha"), date_label_);
  form->AddRow(QStringLiteral("Categoría"), category_label_);
  dialog->resize(500, 350);
}

void AdjustmentDialogHandler::prefillForm(const domain::Reconciliation& data) {
  // A difference of -45.30 becomes 45.30 here and "$45.30" in the label, while the signed value
  // below still picks the type.
  amount_ = data.Difference.Abs();
  amount_label_->setText(QStringLiteral("$") + QString::fromStdString(amount_.ToFixed(2)));
  description_->setPlainText(QStringLiteral("Ajuste por reconciliación de cuenta al %1.")
                                 .arg(QString::fromStdString(data.EndDate.ToLatin())));
  date_label_->setText(QString::fromStdString(transaction_date_.ToLatin()));
  findAndSetCategory(AdjustmentType(data.Difference));
}

void AdjustmentDialogHandler::findAndSetCategory(const std::string& type) {
  // The labels belong to the dialog, so the answer is addressed to the dialog; holding the handler
  // alone would not keep them alive.
  QPointer<QObject> receiver = dialog_.data();
  RunInWorker([self = shared_from_this(), receiver, type] {
    auto found = self->cat_service_->GetCategoryByTypeAndName(base::Context::Background().WithTimeout(kLookupTimeout),
                                                              type, kAdjustmentCategory);
    RunOnUiThread(receiver, [self, found = std::move(found)] {
      if (!found) {
        self->category_label_->setText(QStringLiteral("Error: Categoría no encontrada"));
        return;
      }
      // Written on the UI thread, where submit also reads it, so it needs no lock.
      self->selected_category_ = *found;
      self->category_label_->setText(QString::fromStdString(found->Name));
    });
  });
}

void AdjustmentDialogHandler::Show() {
  dialog_->PresentForm(
      [self = shared_from_this()](std::shared_ptr<FormReturn> back) { self->submit(std::move(back)); });
}

void AdjustmentDialogHandler::submit(std::shared_ptr<FormReturn> back) {
  // Empty both while the look-up is still running and after it has failed; either way the form
  // comes back and nothing is saved.
  if (!selected_category_) {
    back->Refuse(QStringLiteral("la categoría de ajuste no se ha podido cargar"));
    return;
  }
  domain::Transaction adjustment;
  adjustment.AccountID = account_id_;
  adjustment.CategoryID = selected_category_->ID;
  adjustment.Description = description_->toPlainText().toStdString();
  // Stored unsigned: the category's type tells income from expense.
  adjustment.Amount = amount_.ToDouble();
  adjustment.TransactionDate = transaction_date_;

  // Opened before the worker starts and used as the receiver of its result, which closes it first,
  // before a refusal or a success message appears.
  QPointer<BusyDialog> progress = OpenBusyDialog(parent_, QStringLiteral("Creando ajuste..."));
  QPointer<QObject> receiver = progress.data();
  RunInWorker([self = shared_from_this(), back = std::move(back), progress, receiver, adjustment]() mutable {
    auto created = self->tx_service_->CreateTransaction(base::Context::Background().WithTimeout(kSaveTimeout),
                                                        adjustment, self->current_user_);
    RunOnUiThread(receiver, [self, back, progress, created = std::move(created)] {
      progress->Finish();
      if (!created) {
        self->error_logger_->Println("Error creating adjustment transaction:", created.error().Message());
        // Only the description can be changed, so that is where a refusal sends the person.
        back->Refuse(base::Error::Wrap(created.error(), "error al crear la transacción de ajuste"),
                     self->description_);
        return;
      }
      ShowInformation(self->parent_, QStringLiteral("Ajuste Creado"),
                      QStringLiteral("Transacción de ajuste creada exitosamente!"));
      // Reached after a stored adjustment, not after a refusal; the callback may be empty.
      if (self->on_confirm_) self->on_confirm_();
    });
  });
}

// Construction and filling are two steps because prefillForm starts a worker that takes a shared
// pointer to the finished handler. The look-up may still be running when the handler is returned.
std::shared_ptr<AdjustmentDialogHandler> NewAdjustmentTransactionDialog(
    QWidget* parent, std::shared_ptr<logging::Logger> error_logger,
    std::shared_ptr<TransactionService> tx_service, std::shared_ptr<CategoryService> cat_service,
    const domain::Reconciliation& data, std::function<void()> on_confirm, domain::User current_user) {
  auto handler = std::make_shared<AdjustmentDialogHandler>(parent, std::move(error_logger), std::move(tx_service),
                                                           std::move(cat_service), data, std::move(on_confirm),
                                                           std::move(current_user));
  handler->prefillForm(data);
  return handler;
}

}  // namespace sorlen::ui::components::transaction
