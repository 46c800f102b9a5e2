#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "base/context.h"
#include "base/error.h"

class QWidget;

namespace sorlen::ui::components {

class FormReturn;

// Every service call of the account, category and user dialogs gets this long.
inline constexpr std::chrono::seconds kMasterDataTimeout{15};

// How one change of a master-data dialog tells its end.
struct ChangeReport {
  // The error dialog's text for a failure.
  std::function<QString(const base::Error&)> failure_text;
  // Writes a failure to the dialog's log; runs on the worker.
  std::function<void(const base::Error&)> log_failure;
  // The information dialog after a success; none when the title is empty.
  QString success_title;
  QString success_text;
  // The confirmed form of a create or an edit: a failure brings it back after the error
  // dialog; none for a delete.
  std::shared_ptr<FormReturn> form = nullptr;
};

// A create, update or delete of a master-data dialog, started once its form has closed:
// `change` runs on a worker under kMasterDataTimeout behind a busy dialog titled `busy_title`
// over `parent`; on the UI thread the busy dialog closes, then the failure or the success is
// shown, and after a success `reload` (when given) starts on a worker of its own.
void RunMasterDataChange(QWidget* parent, const QString& busy_title,
                         std::function<base::Status(const base::Context&)> change, ChangeReport report,
                         std::function<void()> reload);

}  // namespace sorlen::ui::components
