/*
 * Lists selectable categories page by page in a PickerDialog and reports the chosen one. Opening,
 * searching and adding load through StartLoad on a worker, while the page bar loads through
 * LoadCategories on the UI thread. Both take a ticket before asking the service and end in Apply,
 * which accepts only the newest ticket, so a slow old answer cannot replace a newer one.
 * categories_ holds the rows on show in the same order, and Choose relies on that.
 */
#include "ui/components/category/category_search_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <utility>

#include "base/context.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/bundled_icons.h"
#include "ui/components/importance.h"
#include "ui/components/ui_thread.h"

namespace sorlen::ui::components::category {

namespace {

constexpr std::chrono::seconds kLoadTimeout{15};

// Keeps the order of the categories, so table row i stands for categories_[i].
std::vector<std::pair<QString, QString>> RowTexts(const std::vector<domain::Category>& categories) {
  std::vector<std::pair<QString, QString>> rows;
  rows.reserve(categories.size());
  for (const auto& category : categories) {
    rows.emplace_back(QString::fromStdString(category.Name), QString::fromStdString(category.Type));
  }
  return rows;
}

}  // namespace

CategorySearchDialog::CategorySearchDialog(QWidget* window, std::shared_ptr<logging::Logger> logger,
                                           std::shared_ptr<CategoryPickerService> service, OnSelected on_selected)
    : window_(window),
      logger_(std::move(logger)),
      service_(std::move(service)),
      on_selected_(std::move(on_selected)) {}

// Needs a shared_ptr owner, because weak_from_this and shared_from_this are used below.
void CategorySearchDialog::Show() {
  std::weak_ptr<CategorySearchDialog> weak = weak_from_this();
  auto* dialog = new PickerDialog(
      QStringLiteral("Buscar Categoría"), QSize(630, 550), QStringLiteral("Buscar por nombre o tipo..."),
      search_text_, {QStringLiteral("Nombre"), QStringLiteral("Tipo"), QStringLiteral("Acción")},
      [weak]() -> std::int64_t {
        auto self = weak.lock();
        return self ? self->total_count_ : 0;
      },
      [weak](std::int64_t page, std::int64_t page_size) {
        if (auto self = weak.lock()) self->LoadCategories(page, page_size);
      },
      window_);
  dialog->setObjectName(QStringLiteral("categorySearchDialog"));
  dialog_ = dialog;

  if (add_category_) {
    auto* add = new QPushButton(BundledIcon(QStringLiteral("add")), QString(), dialog);
    add->setObjectName(QStringLiteral("addCategoryButton"));
    SetImportance(add, Importance::kHigh);
    add->setToolTip(QStringLiteral("Nueva Categoría"));
    dialog->AddSearchAction(add);
    QObject::connect(add, &QPushButton::clicked, dialog, [weak, dialog] {
      auto self = weak.lock();
      if (!self) return;
      // The new category may be reported after the picker was closed, so the callback holds only
      // weak references and reloads just when both picker and window remain.
      QPointer<QObject> receiver = dialog;
      self->add_category_(self->window_, [weak, receiver] {
        RunOnUiThread(receiver, [weak] {
          if (auto picker = weak.lock()) picker->StartLoad(1);
        });
      });
    });
  }
  // The picker lives while its window is open, also when the caller kept no reference.
  QObject::connect(dialog, &QObject::destroyed, [self = shared_from_this()] {});
  // The plain `this` in these handlers relies on the connection above, whose closure holds the
  // picker until the dialog is destroyed.
  QObject::connect(dialog->SearchEntry(), &QLineEdit::textChanged, dialog,
                   [this](const QString& text) { search_text_ = text; });
  QObject::connect(dialog, &PickerDialog::searchSettled, dialog,
                   [this](const QString& text) { FilterCategories(text); });
  QObject::connect(dialog, &PickerDialog::rowChosen, dialog, [this](int row) { Choose(row); });

  // Rows of an earlier opening show at once while the fresh page loads. Loading starts after Open
  // because Apply drops results for a dialog that is not visible.
  dialog->SetRows(RowTexts(categories_));
  Presenter().Open(dialog);
  StartLoad(1);
}

// The term is stored first since each load reads it. Should the pager's reset cause a load of its
// own, the StartLoad after it holds the newer ticket and wins.
void CategorySearchDialog::FilterCategories(const QString& text) {
  search_term_ = text;
  if (dialog_) dialog_->Pager()->ResetToFirstPage();
  StartLoad(1);
}

// Blocks the UI thread until the service answers, under a deadline of 15 seconds. Its ticket also
// outdates any worker load still under way.
void CategorySearchDialog::LoadCategories(std::int64_t page, std::int64_t page_size) {
  const std::uint64_t ticket = tickets_.Issue();
  Apply(ticket, service_->GetSelectablePaginatedCategories(base::Context::Background().WithTimeout(kLoadTimeout),
                                                           page, page_size, search_term_.toStdString(),
                                                           filter_type_));
}

// Page size, term and type are copied here on the UI thread, so the worker never reads members
// that the person may be changing.
void CategorySearchDialog::StartLoad(std::int64_t page) {
  const std::uint64_t ticket = tickets_.Issue();
  QPointer<QObject> receiver = dialog_.data();
  RunInWorker([weak = weak_from_this(), service = service_, receiver, ticket, page, page_size = PageSize(),
               term = search_term_.toStdString(), type = filter_type_] {
    auto loaded = service->GetSelectablePaginatedCategories(base::Context::Background().WithTimeout(kLoadTimeout),
                                                            page, page_size, term, type);
    RunOnUiThread(receiver, [weak, ticket, loaded = std::move(loaded)]() mutable {
      if (auto self = weak.lock()) self->Apply(ticket, std::move(loaded));
    });
  });
}

void CategorySearchDialog::Apply(std::uint64_t ticket, base::Result<domain::PaginatedResult<domain::Category>> loaded) {
  // If "ca" took ticket 4 and "casa" ticket 5, an answer to 4 that arrives last is dropped, and so
  // is its error.
  if (!tickets_.IsLatest(ticket) || !dialog_ || !dialog_->isVisible()) return;
  // A failed load leaves the previous rows and total in place.
  if (!loaded) {
    logger_->Printf("Error loading categories for search dialog: %s", loaded.error().Message());
    ShowError(window_, base::Error::Wrap(loaded.error(), "no se pudieron cargar las categorías"));
    return;
  }
  categories_ = std::move(loaded->Data);
  // Set before the rows, so a count asked for while they are being refreshed is already the new
  // one.
  total_count_ = loaded->TotalCount;
  dialog_->SetRows(RowTexts(categories_));
}

void CategorySearchDialog::Choose(int row) {
  // With three categories only rows 0 to 2 pass; -1 and 3 are ignored.
  if (row < 0 || static_cast<std::size_t>(row) >= categories_.size()) return;
  // A copy, because the callback could lead to a reload that replaces categories_ while the choice
  // is still in use.
  const domain::Category chosen = categories_[static_cast<std::size_t>(row)];
  logger_->Printf("Category selected: %s (ID: %ld)", chosen.Name, chosen.ID);
  if (on_selected_) on_selected_(chosen);
  // Checked again after the callback, which may itself have closed the dialog.
  if (dialog_) dialog_->close();
}

std::int64_t CategorySearchDialog::PageSize() const { return dialog_ ? dialog_->Pager()->GetPageSize() : 10; }

std::shared_ptr<CategorySearchDialog> NewCategorySearchDialog(QWidget* window, std::shared_ptr<logging::Logger> logger,
                                                              std::shared_ptr<CategoryPickerService> service,
                                                              CategorySearchDialog::OnSelected on_selected) {
  return std::make_shared<CategorySearchDialog>(window, std::move(logger), std::move(service),
                                                std::move(on_selected));
}

}  // namespace sorlen::ui::components::category
