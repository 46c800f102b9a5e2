/*
 * Declares a one-shot object that carries what a deletion needs from the moment the question is
 * asked until it is answered. It keeps itself alive through shared_from_this while the question is
 * open, so callers need not store the pointer they get.
 */
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "logging/logger.h"
#include "ui/components/category/category_service.h"

namespace sorlen::ui::components::category {

// Deletes a category once the person confirms.
class DeleteCategoryDialog : public std::enable_shared_from_this<DeleteCategoryDialog> {
 public:
  DeleteCategoryDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                       std::shared_ptr<CategoryService> service, std::function<void()> callback_action,
                       std::int64_t cat_id);

  // Asks "Confirmar Eliminación" and, on yes, deletes; returns at once.
  void Show();

 private:
  // Runs from Show's callback, and only on a yes; it asks nothing itself.
  void ExecuteDelete();

  // Becomes null by itself if the window is destroyed while the question is open, where a raw
  // pointer would dangle.
  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<CategoryService> service_;
  std::function<void()> callback_action_;
  std::int64_t cat_id_;
};

// Gives the object the shared_ptr owner that Show relies on; on an instance without one,
// shared_from_this throws std::bad_weak_ptr.
std::shared_ptr<DeleteCategoryDialog> NewDeleteCategoryDialog(QWidget* main_win,
                                                              std::shared_ptr<logging::Logger> logger,
                                                              std::shared_ptr<CategoryService> service,
                                                              std::function<void()> callback_action,
                                                              std::int64_t cat_id);

}  // namespace sorlen::ui::components::category
