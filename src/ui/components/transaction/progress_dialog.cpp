/*
 * Builds a busy dialog, opens it at once and hands it back for the caller to close.
 */
#include "ui/components/transaction/progress_dialog.h"

#include <QDialog>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/components/dialog_presenter.h"

namespace sorlen::ui::components::transaction {

QDialog* OpenProgressDialog(QWidget* parent, const QString& title) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("progressDialog"));
  dialog->setWindowTitle(title);
  // Closing also frees the dialog, so the returned pointer must not be used after that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(24, 20, 24, 20);
  auto* bar = new QProgressBar(dialog);
  // With both ends at 0 Qt animates the bar instead of showing a share done.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setMinimumWidth(320);
  layout->addWidget(bar);
  Presenter().Open(dialog);
  return dialog;
}

}  // namespace sorlen::ui::components::transaction
