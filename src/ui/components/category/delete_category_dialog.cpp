/*
 * Asks for confirmation and then deletes one category through the shared runner for master data
 * changes. Control goes from Show to the answer callback, from there to ExecuteDelete, and on to
 * RunMasterDataChange, which is given the work, the failure report and the caller's callback. The
 * object must be owned by a shared_ptr before Show runs, as the factory at the end arranges.
 */
#include "ui/components/category/delete_category_dialog.h"

#include "ui/components/category/category_form.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/master_data_change.h"

namespace sorlen::ui::components::category {

DeleteCategoryDialog::DeleteCategoryDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                           std::shared_ptr<CategoryService> service,
                                           std::function<void()> callback_action, std::int64_t cat_id)
    : main_win_(main_win),
      logger_(std::move(logger)),
      service_(std::move(service)),
      callback_action_(std::move(callback_action)),
      cat_id_(cat_id) {}

void DeleteCategoryDialog::Show() {
  // The answer callback holds a shared pointer to this object, so it lives until the question is
  // answered even if the caller drops its own pointer right after Show.
  ShowConfirmation(main_win_, QStringLiteral("Confirmar Eliminación"),
                   QStringLiteral("¿Está seguro de que desea eliminar la categoria? Esta acción no se puede deshacer.\n"),
                   [self = shared_from_this()](bool yes) {
                     if (yes) self->ExecuteDelete();
                   });
}

void DeleteCategoryDialog::ExecuteDelete() {
  const std::int64_t id = cat_id_;
  // The lambdas capture copies of the service, the logger and the id instead of `this`. The answer
  // callback may hold the last reference to this object, so nothing given to the runner may depend
  // on its members still existing.
  RunMasterDataChange(
      main_win_, QStringLiteral("Eliminando..."),
      [service = service_, id](const base::Context& ctx) { return service->DeleteCategory(ctx, id); },
      ChangeReport{
          .failure_text = DeleteFailureText,
          .log_failure = [logger = logger_, id](const base::Error& error) {
            logger->Printf("Error deleting category %ld: %s", id, error.Message());
          },
          .success_title = {},
          .success_text = {},
      },
      callback_action_);
}

std::shared_ptr<DeleteCategoryDialog> NewDeleteCategoryDialog(QWidget* main_win,
                                                              std::shared_ptr<logging::Logger> logger,
                                                              std::shared_ptr<CategoryService> service,
                                                              std::function<void()> callback_action,
                                                              std::int64_t cat_id) {
  return std::make_shared<DeleteCategoryDialog>(main_win, std::move(logger), std::move(service),
                                                std::move(callback_action), cat_id);
}

}  // namespace sorlen::ui::components::category
