#pragma once

#include <QWidget>
#include <functional>

#include "application/service/saved_transaction.h"

namespace sorlen::ui::components::transaction {

// A transaction that was stored with something missing (its attachment) is told as saved, in
// a warning with the service's words, instead of the usual success message; `closed` runs when
// the person has read it. Returns false, and does nothing, when nothing is missing.
bool ShowSaveWarning(QWidget* parent, const application::service::SavedTransaction& saved,
                     std::function<void()> closed = {});

}  // namespace sorlen::ui::components::transaction
