/*
 * Opens an information dialog only when the saved transaction carries a warning; on false,
 * `closed` was dropped without running, so the caller must go on itself.
 */
#include "ui/components/transaction/save_warning.h"

#include "ui/components/dialog_presenter.h"

namespace sorlen::ui::components::transaction {

bool ShowSaveWarning(QWidget* parent, const application::service::SavedTransaction& saved,
                     std::function<void()> closed) {
  if (!saved.Warning) return false;
  ShowInformation(parent, QStringLiteral("Advertencia"), ErrorText(*saved.Warning), std::move(closed));
  return true;
}

}  // namespace sorlen::ui::components::transaction
