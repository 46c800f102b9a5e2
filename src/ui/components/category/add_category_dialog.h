#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "logging/logger.h"
#include "ui/components/category/category_form.h"
#include "ui/components/category/category_search_dialog.h"
#include "ui/components/category/category_service.h"

namespace sorlen::ui::components {
class FormReturn;
}

namespace sorlen::ui::components::category {

// Creates a category: the form, then the save behind a busy dialog, the result, and the
// view's reload.
class AddCategoryDialog : public std::enable_shared_from_this<AddCategoryDialog> {
 public:
  AddCategoryDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                    std::shared_ptr<CategoryService> service, std::function<void()> callback_action);

  // Opens the form "Crear Categoria" over the main window and returns at once.
  void Show();

 private:
  // Runs once the form was confirmed; a failure brings the form back through `back`.
  void HandleSubmit(std::shared_ptr<FormReturn> back);

  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<CategoryService> service_;
  std::function<void()> callback_action_;
  CategoryFields fields_{};
};

// The category picker's quick add: this dialog over the picker's window.
CategorySearchDialog::AddCategoryOpener AddCategoryOpenerOf(std::shared_ptr<logging::Logger> logger,
                                                            std::shared_ptr<CategoryService> service);

std::shared_ptr<AddCategoryDialog> NewAddCategoryDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                        std::shared_ptr<CategoryService> service,
                                                        std::function<void()> callback_action);

}  // namespace sorlen::ui::components::category
