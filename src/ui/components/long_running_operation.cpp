/*
 * Runs an operation on a worker while a dialog with a progress bar covers the window, then brings
 * the outcome back to the UI thread. One cancel token links both sides: the dialog cancels it, the
 * operation receives it, and its state once the work has ended decides whether an error is shown.
 * The person may close the dialog long before the work ends, so the completion step reaches it
 * through a QPointer.
 */
#include "ui/components/long_running_operation.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/dialog_presenter.h"
#include "ui/components/ui_thread.h"
#include "ui/components/window_focus.h"

namespace sorlen::ui::components {

namespace {

QDialog* NewProgressDialog(QWidget* win, const QString& title, const base::Context& token) {
  auto* dialog = new QDialog(win);
  dialog->setWindowTitle(QString::fromUtf8(kProgressDialogTitle));
  // Closing deletes the dialog, which turns the QPointer held by the worker's callback null.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  MarkAsProgressWindow(dialog);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(20, 18, 20, 18);
  layout->setSpacing(12);
  auto* label = new QLabel(title, dialog);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout->addWidget(label);
  auto* bar = new QProgressBar(dialog);
  // A range of 0 to 0 makes the bar a busy indicator without a percentage.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setMinimumWidth(320);
  layout->addWidget(bar);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), dialog);
  layout->addWidget(cancel);

  // Cancelling only signals the work; the dialog goes at once, whatever the work does next.
  auto cancel_work = [dialog, token] {
    token.Cancel();
    dialog->close();
  };
  QObject::connect(cancel, &QPushButton::clicked, dialog, cancel_work);
  // Escape and the window's close button end in rejected, so they cancel the work like the button
  // does.
  QObject::connect(dialog, &QDialog::rejected, dialog, cancel_work);
  return dialog;
}

}  // namespace

void HandleLongRunningOperation(QWidget* win, const QString& title,
                                std::function<base::Status(const base::Context&)> operation,
                                std::function<void()> on_success) {
  const base::Context token = base::Context::Background().WithCancel();
  QPointer<QDialog> dialog = NewProgressDialog(win, title, token);
  Presenter().Open(dialog);

  QPointer<QObject> receiver = win;
  RunInWorker([receiver, dialog, token, operation = std::move(operation), on_success = std::move(on_success)] {
    base::Status outcome = operation(token);
    // Read before the dialog is closed below: closing a visible QDialog rejects it, which runs
    // cancel_work and would make every failure look cancelled.
    const bool cancelled = token.Done();
    RunOnUiThread(receiver, [receiver, dialog, outcome, cancelled, on_success] {
      if (dialog) dialog->close();
      // A success counts even when the cancel came too late to stop the work.
      if (outcome) {
        if (on_success) on_success();
        return;
      }
      if (cancelled) return;
      PostToUiThread(receiver, [receiver, error = outcome.error()] {
        ShowError(qobject_cast<QWidget*>(receiver.data()), error);
      });
    });
  });
}

}  // namespace sorlen::ui::components
