/*
 * Opens a dialog at once with a loading page and fills it when the customer arrives. The read runs
 * on a worker; its answer returns to the UI thread, where either the content is built and shown or
 * the error is shown and the dialog closed. Both pages live in one stack, so the button row below
 * stays in place throughout.
 */
#include "ui/components/taxpayer/customer_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "domain/options.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/taxpayer/tax_payer_rules.h"
#include "ui/components/ui_thread.h"

namespace sorlen::ui::components::taxpayer {

EntryDialog* OpenCustomerDialog(QWidget* window, const QString& title, std::shared_ptr<TaxPayerService> service,
                                std::int64_t id, CustomerContent content) {
  auto* dialog = new EntryDialog(window);
  dialog->setWindowTitle(title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->resize(600, 550);
  auto* stack = new QStackedWidget(dialog);
  // The bar keeps its own height in the middle of the page the content will take.
  auto* loading = new QWidget(stack);
  auto* loading_layout = new QVBoxLayout(loading);
  auto* bar = new QProgressBar(loading);
  // Equal ends of 0 make QProgressBar show a busy bar without a percentage.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setObjectName(QStringLiteral("customerLoading"));
  loading_layout->addStretch(1);
  loading_layout->addWidget(bar);
  loading_layout->addStretch(1);
  stack->addWidget(loading);
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
  // As the window's close button: the edit dialog asks before dropping changed data.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QWidget::close);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->addWidget(stack, 1);
  layout->addWidget(buttons);
  Presenter().Open(dialog);

  // The window and the dialog may be destroyed while the read runs; a QPointer turns null then,
  // where a raw pointer would dangle.
  QPointer<QWidget> parent = window;
  QPointer<EntryDialog> shown = dialog;
  RunInWorker([service = std::move(service), id, parent, shown, stack, content = std::move(content)] {
    auto customer = service->GetByID(base::Context::Background().WithTimeout(kTaxPayerTimeout), id,
                                     domain::ApplyOptions<domain::TaxPayerOptions>({domain::WithAddresses}));
    // Dropped with the dialog: once closed it is gone, and so is the late answer.
    RunOnUiThread(QPointer<QObject>(shown.data()), [parent, shown, stack, content, customer = std::move(customer)] {
      if (!customer) {
        ShowError(parent, customer.error());
        shown->close();
        return;
      }
      QWidget* built = content(*customer, shown);
      // Adding a page does not switch to it, so the bar stays in view until the new page is made
      // current.
      stack->addWidget(built);
      stack->setCurrentWidget(built);
      shown->ContentArrived(built);
    });
  });
  // The pointer holds only until the dialog closes, as WA_DeleteOnClose then deletes it.
  return dialog;
}

}  // namespace sorlen::ui::components::taxpayer
