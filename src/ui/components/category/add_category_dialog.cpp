/*
 * Runs the creation of a category from form to save. Show opens the form and leaves its widgets in
 * fields_; once confirmed, HandleSubmit reads them and passes the save, the texts and the view's
 * callback to RunMasterDataChange.
 */
#include "ui/components/category/add_category_dialog.h"

#include "ui/components/form_dialog.h"
#include "ui/components/master_data_change.h"

namespace sorlen::ui::components::category {

AddCategoryDialog::AddCategoryDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                     std::shared_ptr<CategoryService> service, std::function<void()> callback_action)
    : main_win_(main_win),
      logger_(std::move(logger)),
      service_(std::move(service)),
      callback_action_(std::move(callback_action)) {}

// The object must already be owned by a shared_ptr, as NewAddCategoryDialog makes it, or
// shared_from_this throws. The handler's own reference keeps the object alive while the form holds
// it.
void AddCategoryDialog::Show() {
  FormDialog* form = NewCategoryFormDialog(main_win_, QStringLiteral("Crear Categoria"), fields_);
  form->PresentForm(
      [self = shared_from_this()](std::shared_ptr<FormReturn> back) { self->HandleSubmit(std::move(back)); });
}

void AddCategoryDialog::HandleSubmit(std::shared_ptr<FormReturn> back) {
  // The texts are copied out first, so neither the save nor the success text reads the form's
  // widgets later.
  const CategoryInput input = fields_.Input();
  RunMasterDataChange(
      main_win_, QStringLiteral("Espere"),
      [service = service_, category = NewCategory(input)](const base::Context& ctx) mutable {
        // The closure owns its category and a share of the service, so the call needs nothing from
        // this object.
        return service->CreateCategory(ctx, category);
      },
      ChangeReport{
          .failure_text = CreateFailureText,
          .log_failure = [logger = logger_](const base::Error& error) {
            logger->Println("Error creating category:", error.Message());
          },
          .success_title = QStringLiteral("Categoria Creada"),
          .success_text = CreatedText(input),
          .form = std::move(back),
      },
      callback_action_);
}

std::shared_ptr<AddCategoryDialog> NewAddCategoryDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                        std::shared_ptr<CategoryService> service,
                                                        std::function<void()> callback_action) {
  return std::make_shared<AddCategoryDialog>(main_win, std::move(logger), std::move(service),
                                             std::move(callback_action));
}

CategorySearchDialog::AddCategoryOpener AddCategoryOpenerOf(std::shared_ptr<logging::Logger> logger,
                                                            std::shared_ptr<CategoryService> service) {
  // The opener can run many times, so logger and service are copied at each call. The new dialog
  // object has no owner after this statement except the submit handler that Show gave to the form.
  return [logger = std::move(logger), service = std::move(service)](QWidget* window, std::function<void()> created) {
    NewAddCategoryDialog(window, logger, service, std::move(created))->Show();
  };
}

}  // namespace sorlen::ui::components::category
