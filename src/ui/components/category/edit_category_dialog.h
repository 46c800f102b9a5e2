#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "logging/logger.h"
#include "ui/components/category/category_form.h"
#include "ui/components/category/category_service.h"

namespace sorlen::ui::components {
class FormReturn;
}

namespace sorlen::ui::components::category {

// Changes a stored category: name, type and monthly budget.
class EditCategoryDialog : public std::enable_shared_from_this<EditCategoryDialog> {
 public:
  EditCategoryDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                     std::shared_ptr<CategoryService> service, std::function<void()> callback_action,
                     std::int64_t cat_id);

  // Reads the category behind a busy dialog, then opens the form "Editar Categoría" filled
  // with it; returns at once.
  void Show();

 private:
  void ShowEditForm(const domain::Category& category);
  // Runs once the form was confirmed; a failure brings the form back through `back`.
  void HandleSubmit(std::shared_ptr<FormReturn> back);

  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<CategoryService> service_;
  std::function<void()> callback_action_;
  std::int64_t cat_id_;
  CategoryFields fields_{};
};

std::shared_ptr<EditCategoryDialog> NewEditCategoryDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                          std::shared_ptr<CategoryService> service,
                                                          std::function<void()> callback_action,
                                                          std::int64_t cat_id);

}  // namespace sorlen::ui::components::category
