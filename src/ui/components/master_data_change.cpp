/*
 * Chains the steps of one change: the service call and its failure log on a worker, then the
 * messages on the UI thread, then the reload on another worker. A failure ends the chain before
 * the reload, so the list is fetched again only after a success.
 */
#include "ui/components/master_data_change.h"

#include <QPointer>
#include <QWidget>
#include <utility>

#include "ui/components/busy_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/entry_dialog.h"
#include "ui/components/ui_thread.h"

namespace sorlen::ui::components {

void RunMasterDataChange(QWidget* parent, const QString& busy_title,
                         std::function<base::Status(const base::Context&)> change, ChangeReport report,
                         std::function<void()> reload) {
  QPointer<QWidget> window = parent;
  // Copied out first, because report is moved into the completion callback while the worker's
  // callback needs the logger too.
  auto log_failure = report.log_failure;
  RunBehindBusyDialog<void>(
      parent, busy_title, kMasterDataTimeout,
      [change = std::move(change), log_failure](const base::Context& ctx) {
        base::Status outcome = change(ctx);
        if (!outcome && log_failure) log_failure(outcome.error());
        return outcome;
      },
      [window, report = std::move(report), reload = std::move(reload)](base::Status outcome) {
        if (!outcome) {
          const QString text = report.failure_text(outcome.error());
          // With a form, the failure text goes to it instead of straight to an error dialog.
          if (report.form) {
            report.form->Refuse(text);
          } else {
            ShowError(window, text);
          }
          return;
        }
        if (!report.success_title.isEmpty()) ShowInformation(window, report.success_title, report.success_text);
        if (reload) RunInWorker(reload);
      });
}

}  // namespace sorlen::ui::components
