/*
 * Draws a page bar with first, previous, next and last buttons, five numbered slots and a page
 * size box. Page clicks and size choices meet in NavigateTo, which records the page, calls the
 * owner's loader and then redraws through Refresh. Refresh counts the pages anew from the owner's
 * total each time, so the bar stores no page count that could go stale. The numbers in
 * button_pages_ tie each slot to the page it currently stands for, and Refresh rewrites them as
 * the window slides.
 */
#include "ui/components/pagination.h"

#include <QByteArray>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <charconv>
#include <iostream>
#include <system_error>
#include <utility>

#include "ui/components/importance.h"

namespace sorlen::ui::components {

namespace {

enum class Step { kFirst, kPrevious, kNext, kLast };

// The style's own media icons read as first, previous, next and last on every platform; the
// medium level draws them in the button's text colour, so they follow the theme.
QIcon StepIcon(const QStyle& style, Step step) {
  switch (step) {
    case Step::kFirst:
      return style.standardIcon(QStyle::SP_MediaSkipBackward);
    case Step::kPrevious:
      return style.standardIcon(QStyle::SP_MediaSeekBackward);
    case Step::kNext:
      return style.standardIcon(QStyle::SP_MediaSeekForward);
    case Step::kLast:
      return style.standardIcon(QStyle::SP_MediaSkipForward);
  }
  return {};
}

QToolButton* StepButton(QWidget* bar, Step step, const char* name, const char* tip) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(StepIcon(*bar->style(), step));
  button->setToolTip(QString::fromUtf8(tip));
  SetImportance(button, Importance::kMedium);
  return button;
}

// Both ends are inclusive, and first may be 0 or negative when there are fewer than five pages.
struct PageWindow {
  std::int64_t first;
  std::int64_t last;
};

// Five numbers centred on the current page, shifted to end at the last page. Near a
// short end the window starts at 0 or below; those slots stay hidden.
PageWindow WindowAround(std::int64_t current, std::int64_t pages) {
  // Page 6 of 20 gives 4 to 8. Page 9 of 10 gives 7 to 11, shifted back to 6 to 10. Page 1 of 3
  // starts as -1 to 3, becomes 1 to 5, then -1 to 3 again, so only the last three slots show.
  PageWindow window{current - 2, current + 2};
  if (window.first <= 0) window = {1, 5};
  if (pages < window.last) window = {window.first - (window.last - pages), pages};
  return window;
}

}  // namespace

QStringList Pagination::DefaultPageSizes() {
  return {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")};
}

Pagination::Pagination(TotalCount total_count, Loader loader, QStringList page_size_options, QWidget* parent)
    : QWidget(parent),
      total_count_(std::move(total_count)),
      loader_(std::move(loader)),
      first_(StepButton(this, Step::kFirst, "firstPageButton", "Primera página")),
      previous_(StepButton(this, Step::kPrevious, "previousPageButton", "Página anterior")),
      next_(StepButton(this, Step::kNext, "nextPageButton", "Página siguiente")),
      last_(StepButton(this, Step::kLast, "lastPageButton", "Última página")),
      page_size_select_(new QComboBox(this)) {
  if (page_size_options.isEmpty()) page_size_options = DefaultPageSizes();

  page_size_select_->setObjectName(QStringLiteral("pageSizeSelect"));
  page_size_select_->addItems(page_size_options);
  const QByteArray first_size = page_size_options.front().toUtf8();
  // The whole text must be a number: one with trailing characters sets the size to 0, which
  // TotalPages treats as a single page.
  if (std::from_chars(first_size.cbegin(), first_size.cend(), page_size_).ptr != first_size.cend()) page_size_ = 0;

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(first_);
  layout->addWidget(previous_);
  layout->addStretch(1);
  // Wide enough for three digits, so the buttons keep one width as the pages grow.
  const int page_width = fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12;
  for (std::size_t i = 0; i < page_buttons_.size(); ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("pageButton%1").arg(i));
    button->setCheckable(true);
    button->setMinimumWidth(page_width);
    layout->addWidget(button);
    page_buttons_[i] = button;
    connect(button, &QToolButton::clicked, this, [this, i] {
      // NavigateTo may renumber the slots, so the check below reads button_pages_ again. Clicking
      // 5 in a window of 1 to 5 out of 10 pages moves it to 3 to 7: the clicked slot now holds 7
      // and is unchecked, while the middle one holds 5.
      NavigateTo(button_pages_[i]);
      // A click toggles the check by itself; only the current page stays checked.
      page_buttons_[i]->setChecked(button_pages_[i] == current_page_);
    });
  }
  layout->addStretch(1);
  layout->addWidget(next_);
  layout->addWidget(last_);
  layout->addSpacing(8);
  layout->addWidget(page_size_select_);
  layout->addWidget(new QLabel(QStringLiteral("Items por página"), this));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  connect(first_, &QToolButton::clicked, this, [this] { NavigateTo(1); });
  connect(previous_, &QToolButton::clicked, this, [this] { NavigateTo(current_page_ - 1); });
  connect(next_, &QToolButton::clicked, this, [this] { NavigateTo(current_page_ + 1); });
  // Counted at the click, so it follows a total that changed since the last redraw.
  connect(last_, &QToolButton::clicked, this, [this] { NavigateTo(TotalPages()); });
  // Activated also when the shown size is picked again: that still goes back to page 1.
  connect(page_size_select_, &QComboBox::activated, this,
          [this](int index) { SelectPageSize(page_size_select_->itemText(index)); });

  // Page 1 is never beyond the last page, so this draws the bar without calling the loader; the
  // first load is left to the owner. It does ask for the total already.
  Refresh();
}

std::int64_t Pagination::GetCurrentPage() const { return current_page_ > 0 ? current_page_ : 1; }

std::int64_t Pagination::GetPageSize() const { return page_size_ > 0 ? page_size_ : 10; }

std::int64_t Pagination::TotalPages() const {
  const std::int64_t total = total_count_ ? total_count_() : 0;
  if (total <= 0 || page_size_ <= 0) return 1;
  // Rounds up: at 10 a page, 20 rows give 29 / 10 = 2 pages and 21 rows give 30 / 10 = 3. The
  // result is at least 1, even for an empty list.
  return (total + page_size_ - 1) / page_size_;
}

void Pagination::Refresh() {
  const std::int64_t pages = TotalPages();
  // With 10 a page, a total shrinking from 45 to 32 leaves page 5 beyond page 4, so page 4 is
  // loaded. NavigateTo calls Refresh again, which then draws the bar, hence the return. Without a
  // loader NavigateTo does nothing, so the bar is drawn as it stands.
  if (current_page_ > pages && loader_) {
    NavigateTo(pages);
    return;
  }
  const PageWindow window = WindowAround(current_page_, pages);
  for (std::size_t i = 0; i < page_buttons_.size(); ++i) {
    const std::int64_t page = window.first + static_cast<std::int64_t>(i);
    QToolButton* button = page_buttons_[i];
    button_pages_[i] = page;
    // Hides slots past either end; hidden slots keep their place in the array, so index i still
    // matches first + i.
    if (page > window.last || page <= 0) {
      button->hide();
      continue;
    }
    button->setText(QString::number(page));
    const bool current = page == current_page_;
    button->setChecked(current);
    SetImportance(button, current ? Importance::kHigh : Importance::kMedium);
    QFont font = button->font();
    font.setBold(current);
    button->setFont(font);
    button->show();
  }
  first_->setEnabled(current_page_ > 1);
  previous_->setEnabled(current_page_ > 1);
  next_->setEnabled(current_page_ < pages);
  last_->setEnabled(current_page_ < pages);
}

void Pagination::ResetToFirstPage() {
  current_page_ = 1;
  Refresh();
}

void Pagination::NavigateTo(std::int64_t page) {
  if (!loader_) return;
  // Set before the loader runs, so a loader that asks GetCurrentPage sees the new page. The range
  // is not checked here: the callers pass numbers from visible slots, enabled buttons or
  // TotalPages.
  current_page_ = page;
  loader_(page, page_size_);
  Refresh();
}

void Pagination::SelectPageSize(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::int64_t size = 0;
  const auto [end, error] = std::from_chars(utf8.cbegin(), utf8.cend(), size);
  // Text such as "20x" parses without an error but stops before the end, so the end is tested too.
  // A rejected text leaves the size and the page as they were.
  if (error != std::errc() || end != utf8.cend()) {
    const char* reason = error == std::errc::result_out_of_range ? "value out of range" : "invalid syntax";
    std::cout << "Error parsing page size: parsing \"" << utf8.toStdString() << "\": " << reason << std::endl;
    return;
  }
  page_size_ = size;
  // The old page number would point at other rows under the new size, so paging starts over.
  NavigateTo(1);
}

}  // namespace sorlen::ui::components
