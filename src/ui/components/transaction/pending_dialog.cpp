/*
 * Shows a busy bar during a call: Present opens the dialog, and Finish closes and frees it, so
 * Finish has to be the last call made on it.
 */
#include "ui/components/transaction/pending_dialog.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/components/dialog_presenter.h"

namespace sorlen::ui::components::transaction {

PendingDialog::PendingDialog(const QString& title, QWidget* parent) : QDialog(parent) {
  setWindowTitle(title);
  setObjectName(QStringLiteral("pendingDialog"));
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 18, 20, 18);
  auto* bar = new QProgressBar(this);
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setMinimumWidth(300);
  layout->addWidget(bar);
}

void PendingDialog::Present() { Presenter().Open(this); }

void PendingDialog::Finish() {
  // done() closes without going through the emptied reject(); deleteLater then waits for the event
  // loop before freeing the dialog.
  done(QDialog::Accepted);
  deleteLater();
}

}  // namespace sorlen::ui::components::transaction
