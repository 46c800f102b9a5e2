#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QToolButton;

namespace sorlen::ui::components {

// The page bar of the paged lists. It loads nothing: it asks its owner for the row
// total and hands each page change to the owner's loader, which refreshes the bar
// once the page is in.
class Pagination : public QWidget {
  Q_OBJECT

 public:
  using TotalCount = std::function<std::int64_t()>;
  using Loader = std::function<void(std::int64_t page, std::int64_t page_size)>;

  // "5", "10", "20", "50", "100": the sizes offered when the owner names none.
  static QStringList DefaultPageSizes();

  // Starts on page 1 with the first size; an empty list gives DefaultPageSizes().
  // Without a loader the controls do nothing.
  Pagination(TotalCount total_count, Loader loader, QStringList page_size_options = {}, QWidget* parent = nullptr);

  // 1 when no page is set.
  std::int64_t GetCurrentPage() const;
  // 10 when the chosen size is not a positive number.
  std::int64_t GetPageSize() const;

  // Recounts the pages from the owner's total. A current page left beyond the last one
  // (the total shrank) moves to the last page through the loader, so the list and the
  // bar show the same page again.
  void Refresh();
  // For owners that load page 1 themselves (a search, new filters): marks page 1 as
  // current without calling the loader.
  void ResetToFirstPage();

 private:
  std::int64_t TotalPages() const;
  void NavigateTo(std::int64_t page);
  void SelectPageSize(const QString& text);

  TotalCount total_count_;
  Loader loader_;
  std::int64_t current_page_ = 1;
  std::int64_t page_size_ = 0;

  QToolButton* first_;
  QToolButton* previous_;
  QToolButton* next_;
  QToolButton* last_;
  std::array<QToolButton*, 5> page_buttons_{};
  std::array<std::int64_t, 5> button_pages_{};
  QComboBox* page_size_select_;
};

}  // namespace sorlen::ui::components
