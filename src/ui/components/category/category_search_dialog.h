#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "domain/category.h"
#include "domain/paginated_result.h"
#include "logging/logger.h"
#include "ui/components/category/category_picker_service.h"
#include "ui/components/picker_dialog.h"

class QWidget;

namespace sorlen::ui::components::category {

// The category picker of the transaction dialogs and the filters: one page of the selectable
// categories at a time, searched by name or type, optionally only those of one type. It stays
// open until a row is chosen or it is closed; the search text and the last rows outlive one
// opening, so `Show` may be called again on the same picker.
class CategorySearchDialog : public std::enable_shared_from_this<CategorySearchDialog> {
 public:
  using OnSelected = std::function<void(const domain::Category&)>;
  // Opens the add-category dialog over `window`; `created` runs once a category was stored.
  using AddCategoryOpener = std::function<void(QWidget* window, std::function<void()> created)>;

  CategorySearchDialog(QWidget* window, std::shared_ptr<logging::Logger> logger,
                       std::shared_ptr<CategoryPickerService> service, OnSelected on_selected);

  // Only categories of exactly this type are listed and counted; set before Show.
  void SetFilterType(std::string type) { filter_type_ = std::move(type); }
  // The add button is offered only with an opener.
  void SetAddCategoryOpener(AddCategoryOpener opener) { add_category_ = std::move(opener); }

  void Show();

  // The open picker, or null.
  PickerDialog* Dialog() const { return dialog_; }
  const std::vector<domain::Category>& Categories() const { return categories_; }
  const QString& SearchTerm() const { return search_term_; }

 private:
  void FilterCategories(const QString& text);
  // On the UI thread, waiting for the service (page bar changes).
  void LoadCategories(std::int64_t page, std::int64_t page_size);
  void StartLoad(std::int64_t page);
  void Apply(std::uint64_t ticket, base::Result<domain::PaginatedResult<domain::Category>> loaded);
  void Choose(int row);
  std::int64_t PageSize() const;

  QPointer<QWidget> window_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<CategoryPickerService> service_;
  OnSelected on_selected_;
  AddCategoryOpener add_category_;
  QPointer<PickerDialog> dialog_;
  std::vector<domain::Category> categories_;
  std::int64_t total_count_ = 0;
  QString search_text_;  // what the entry showed when the picker last closed
  QString search_term_;  // the text that last took effect
  std::optional<std::string> filter_type_;
  LoadTickets tickets_;
};

std::shared_ptr<CategorySearchDialog> NewCategorySearchDialog(QWidget* window, std::shared_ptr<logging::Logger> logger,
                                                              std::shared_ptr<CategoryPickerService> service,
                                                              CategorySearchDialog::OnSelected on_selected);

}  // namespace sorlen::ui::components::category
