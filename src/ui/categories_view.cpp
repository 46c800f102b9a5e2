// The categories view: one page of income and expense categories under a search bar. The
// system's own void and adjustment categories are listed but locked.
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "ui/app_resources.h"
#include "ui/components/category/add_category_dialog.h"
#include "ui/components/category/delete_category_dialog.h"
#include "ui/components/category/edit_category_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/pagination.h"
#include "ui/components/search_bar.h"
#include "ui/master_list.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

// Goes on the context of each page request, which otherwise starts from a background context.
constexpr std::chrono::seconds kLoadTimeout{15};

// Voids and reconciliations book against these; the letter case is part of the rule.
bool IsSystemCategory(const QString& name) {
  // A case-sensitive match anywhere in the name: "Ajuste de saldo" and "Por Anular" are locked,
  // "ajuste de saldo" is not. A category a person named "Ajustes varios" is locked as well.
  return name.contains(QStringLiteral("Anular")) || name.contains(QStringLiteral("Ajuste"));
}

}  // namespace

// Returns the view without a parent, so the caller takes ownership. The paginator and the list are
// also kept in members, because the load and filter methods reach them there.
QWidget* UI::makeCategoryUI() {
  auto* view = new QWidget();
  view->setObjectName(QStringLiteral("categoriesView"));
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(8);
  layout->addWidget(ViewTitle(QStringLiteral("Categorias"), view));

  auto* add = new QPushButton(ToolkitIcon(QStringLiteral("add")), QStringLiteral("Agregar Categoría"), view);
  add->setObjectName(QStringLiteral("addCategoryButton"));
  components::SetImportance(add, components::Importance::kHigh);
  // The callback reads categoryFilter when it runs, so the reload after a save uses the search
  // text of that moment, not of the click.
  connect(add, &QPushButton::clicked, this, [this] {
    components::category::NewAddCategoryDialog(mainWindow, errorLogger, services.CatService,
                                               OnUiThreadOf(this, [this] { filterCategories(categoryFilter); }))
        ->Show();
  });
  auto* search = new components::SearchBar([this](const QString& text) { filterCategories(text); }, view);
  search->setObjectName(QStringLiteral("categorySearch"));
  auto* bar = new QHBoxLayout();
  bar->addWidget(add);
  bar->addWidget(search, 1);
  layout->addLayout(bar);

  // The total is read from `categories` on each call, so the paginator counts with whatever page
  // was loaded last.
  auto* paginator = new components::Pagination(
      [this] { return categories.TotalCount; },
      [this](std::int64_t page, std::int64_t page_size) { loadCategories(page, page_size); },
      {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")}, view);
  paginator->setObjectName(QStringLiteral("categoryPaginator"));
  categoryPaginator = paginator;
  layout->addWidget(paginator);

  categoryList = NewMasterList(QStringLiteral("categoryList"),
                               {QStringLiteral("Nombre"), QStringLiteral("Tipo"), QStringLiteral("Acciones")},
                               {.remove = QStringLiteral("eliminar")}, view);
  // The stretch of 1 gives the list the height left over by the title, the bar and the paginator.
  layout->addWidget(categoryList, 1);
  return view;
}

// A new search text, like a saved dialog, starts again at page 1.
void UI::filterCategories(const QString& text) {
  // Stored before the load starts, because loadCategories takes the filter from this member and
  // not as an argument.
  categoryFilter = text;
  if (categoryPaginator) categoryPaginator->ResetToFirstPage();
  loadCategories(1, categoryPaginator ? categoryPaginator->GetPageSize() : 10);
}

// The worker gets the service, the page numbers and the filter by value, so it reads no UI member
// while the person keeps typing. The second callback puts the result into the widgets.
void UI::loadCategories(std::int64_t page, std::int64_t page_size) {
  auto service = services.CatService;
  const std::string filter = categoryFilter.toStdString();
  components::LoadLatestInWorker(
      this, loads.categories,
      [service, page, page_size, filter] {
        return service->GetPaginatedCategories(base::Context::Background().WithTimeout(kLoadTimeout), page, page_size,
                                               filter);
      },
      [this](base::Result<domain::PaginatedResult<domain::Category>> loaded) {
        // A failed load leaves the previous page, its rows and the paginator as they were.
        if (!loaded) {
          components::ShowError(mainWindow, loaded.error());
          return;
        }
        // Must come before the next two calls: the rows are built from this data, and the
        // paginator reads its new TotalCount from it.
        categories = std::move(*loaded);
        fillCategoryList();
        if (categoryPaginator) categoryPaginator->Refresh();
      });
}

void UI::fillCategoryList() {
  if (!categoryList) return;
  auto reload = OnUiThreadOf(this, [this] { filterCategories(categoryFilter); });
  const auto& rows = categories.Data;
  // The row count is set first so that the loop only fills existing rows; an empty page gives 0
  // rows.
  ResetRows(categoryList, static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const domain::Category& category = rows[static_cast<size_t>(row)];
    const QString name = QString::fromStdString(category.Name);
    SetRowText(categoryList, row, 0, name);
    SetRowKey(categoryList, row, category.ID);
    SetRowText(categoryList, row, 1, QString::fromStdString(category.Type));

    // Copied because `category` refers into categories.Data, which the next load replaces while
    // the click handlers still hold the id.
    const std::int64_t id = category.ID;
    auto* edit = RowActionButton(RowAction::kEdit, QStringLiteral("editCategory"));
    connect(edit, &QToolButton::clicked, this, [this, id, reload] {
      components::category::NewEditCategoryDialog(mainWindow, errorLogger, services.CatService, reload, id)->Show();
    });
    auto* remove = RowActionButton(RowAction::kDelete, QStringLiteral("deleteCategory"));
    connect(remove, &QToolButton::clicked, this, [this, id, reload] {
      components::category::NewDeleteCategoryDialog(mainWindow, errorLogger, services.CatService, reload, id)->Show();
    });
    // A disabled button emits no click, so this alone keeps a system category from both dialogs;
    // the row's name decides, not its type or id.
    const bool locked = IsSystemCategory(name);
    edit->setEnabled(!locked);
    remove->setEnabled(!locked);
    SetRowButtons(categoryList, row, {edit, remove});
  }
}

}  // namespace sorlen::ui
