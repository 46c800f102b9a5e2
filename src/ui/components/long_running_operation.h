#pragma once

#include <QString>
#include <functional>

#include "base/context.h"
#include "base/error.h"

class QWidget;

namespace sorlen::ui::components {

inline constexpr const char* kProgressDialogTitle = "Procesando...";

// Runs one slow, cancellable piece of work on a worker behind a modal "Procesando..." dialog
// over `win`, and returns at once. The work gets a token that "Cancelar" cancels; it must pass
// it on to the services it calls. When the work ends, the dialog closes and, on the UI thread,
// `on_success` runs (no error) or, as a separate later step, the error is shown over `win`
// (unless the person cancelled). Nothing runs when `win` is gone by then.
void HandleLongRunningOperation(QWidget* win, const QString& title,
                                std::function<base::Status(const base::Context&)> operation,
                                std::function<void()> on_success);

}  // namespace sorlen::ui::components
