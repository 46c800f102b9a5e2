#pragma once

#include <QDialog>
#include <QString>

namespace sorlen::ui::components::transaction {

// A dialog without buttons holding an endless progress bar, shown while a service call runs.
// The person cannot close it; Finish closes it once the call has come back.
class PendingDialog : public QDialog {
  Q_OBJECT

 public:
  PendingDialog(const QString& title, QWidget* parent);

  // Opens it through the presenter.
  void Present();
  void Finish();

  void reject() override {}
};

}  // namespace sorlen::ui::components::transaction
