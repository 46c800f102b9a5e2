/*
 * Loads a category by id, shows it in the category form and sends the edited values back to the
 * service. Show starts the read behind a busy dialog, its result handler opens the form, and
 * confirming the form leads to HandleSubmit, which runs the update. The callbacks for reading and
 * for the form hold a shared pointer to this object, so it outlives each wait. The widgets in
 * fields_ link the last two steps: they are filled in ShowEditForm and read in HandleSubmit.
 */
#include "ui/components/category/edit_category_dialog.h"

#include <QComboBox>
#include <QLineEdit>

#include "ui/components/busy_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/master_data_change.h"

namespace sorlen::ui::components::category {

EditCategoryDialog::EditCategoryDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                       std::shared_ptr<CategoryService> service,
                                       std::function<void()> callback_action, std::int64_t cat_id)
    : main_win_(main_win),
      logger_(std::move(logger)),
      service_(std::move(service)),
      callback_action_(std::move(callback_action)),
      cat_id_(cat_id) {}

void EditCategoryDialog::Show() {
  // Taken once and copied into both lambdas, so the object exists while the read runs and when its
  // result arrives.
  auto self = shared_from_this();
  RunBehindBusyDialog<domain::Category>(
      main_win_, QStringLiteral("Cargando..."), kMasterDataTimeout,
      [self](const base::Context& ctx) { return self->service_->GetCategoryByID(ctx, self->cat_id_); },
      [self](base::Result<domain::Category> category) {
        if (!category) {
          // The log gets the error's own message, while the person sees the text LoadFailureText
          // makes of it. No form opens after a failed read.
          self->logger_->Println("Error getting category by ID:", category.error().Message());
          ShowError(self->main_win_, LoadFailureText(category.error()));
          return;
        }
        self->ShowEditForm(*category);
      });
}

void EditCategoryDialog::ShowEditForm(const domain::Category& category) {
  // This call has to come first: fields_ starts with null pointers, and the lines below write
  // through the widgets it receives here.
  FormDialog* form = NewCategoryFormDialog(main_win_, QStringLiteral("Editar Categoría"), fields_);
  fields_.name->setText(QString::fromStdString(category.Name));
  // The type first: it decides whether the budget shows at all.
  const QString stored_type = QString::fromStdString(category.Type);
  // A system category's type ("Ajuste") is no choice of the form, but it is shown as stored.
  if (fields_.type->findText(stored_type) < 0) fields_.type->addItem(stored_type);
  // On a combo box that is not editable, setCurrentText does nothing for a text missing from the
  // list, so the stored type must have been added before this line.
  fields_.type->setCurrentText(stored_type);
  // Reads the type back from the combo box, so the budget follows what the form really shows. For
  // a type without a budget the field is left as the form created it.
  if (ShowsBudget(fields_.type->currentText())) fields_.budget->setText(BudgetText(category.MonthlyBudget));
  form->PresentForm(
      [self = shared_from_this()](std::shared_ptr<FormReturn> back) { self->HandleSubmit(std::move(back)); });
}

void EditCategoryDialog::HandleSubmit(std::shared_ptr<FormReturn> back) {
  const std::int64_t id = cat_id_;
  // ChangedCategory runs while the lambda is being built, so the widgets are read here in the
  // handler. The work function then holds a plain category value and touches no widget.
  RunMasterDataChange(
      main_win_, QStringLiteral("Guardando Cambios..."),
      [service = service_, category = ChangedCategory(id, fields_.Input())](const base::Context& ctx) {
        return service->UpdateCategory(ctx, category);
      },
      ChangeReport{
          .failure_text = [](const base::Error& error) { return ErrorText(error); },
          .log_failure = [logger = logger_, id](const base::Error& error) {
            logger->Printf("Error updating category %ld: %s", id, error.Message());
          },
          .success_title = QStringLiteral("Éxito"),
          .success_text = QStringLiteral("Los cambios han sido guardados."),
          .form = std::move(back),
      },
      callback_action_);
}

std::shared_ptr<EditCategoryDialog> NewEditCategoryDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                          std::shared_ptr<CategoryService> service,
                                                          std::function<void()> callback_action,
                                                          std::int64_t cat_id) {
  return std::make_shared<EditCategoryDialog>(main_win, std::move(logger), std::move(service),
                                              std::move(callback_action), cat_id);
}

}  // namespace sorlen::ui::components::category
