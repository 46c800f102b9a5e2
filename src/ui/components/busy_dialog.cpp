/*
 * Shows an endless bar during a call and refuses to close until Finish is called. OpenBusyDialog
 * hands the dialog to the presenter; closing deletes it, so callers hold it through a QPointer
 * that turns null.
 */
#include "ui/components/busy_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/components/dialog_presenter.h"
#include "ui/components/window_focus.h"

namespace sorlen::ui::components {

BusyDialog::BusyDialog(const QString& title, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("busyDialog"));
  MarkAsProgressWindow(this);
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 18, 20, 18);
  layout->setSpacing(12);
  auto* label = new QLabel(title, this);
  layout->addWidget(label);
  auto* bar = new QProgressBar(this);
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setMinimumWidth(300);
  layout->addWidget(bar);
}

void BusyDialog::Finish() {
  finished_ = true;
  accept();
}

// Escape and QDialog's close event both end up here, so this one check blocks both until Finish
// has raised the flag.
void BusyDialog::reject() {
  if (finished_) QDialog::reject();
}

QPointer<BusyDialog> OpenBusyDialog(QWidget* parent, const QString& title) {
  QPointer<BusyDialog> dialog = new BusyDialog(title, parent);
  Presenter().Open(dialog);
  return dialog;
}

}  // namespace sorlen::ui::components
