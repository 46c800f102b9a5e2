// The customers view: one page of customers under a search bar; a row opens the customer's
// details, its button the edit dialog.
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "ui/app_resources.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/pagination.h"
#include "ui/components/search_bar.h"
#include "ui/components/taxpayer/add_tax_payer_dialog.h"
#include "ui/components/taxpayer/edit_tax_payer_dialog.h"
#include "ui/components/taxpayer/tax_payer_details_dialog.h"
#include "ui/master_list.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

constexpr std::chrono::seconds kLoadTimeout{5};

}  // namespace

// Builds the widgets and keeps the list and the paginator in members, because loadTaxPayers and
// fillTaxPayerList work through them later. Both methods test those members for null first. The
// returned view has no parent yet, so the caller must give it an owner.
QWidget* UI::makeTaxPayerTab() {
  auto* view = new QWidget();
  view->setObjectName(QStringLiteral("customersView"));
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(8);
  layout->addWidget(ViewTitle(QStringLiteral("Gestión de Clientes"), view));

  auto* add = new QPushButton(ToolkitIcon(QStringLiteral("add")), QStringLiteral("Nuevo Cliente"), view);
  add->setObjectName(QStringLiteral("addCustomerButton"));
  components::SetImportance(add, components::Importance::kHigh);
  connect(add, &QPushButton::clicked, this, [this] {
    // The callback for a saved customer goes through OnUiThreadOf because loadTaxPayers touches
    // widgets, which Qt allows only on the UI thread.
    components::taxpayer::NewAddTaxPayerDialog(mainWindow, services.TaxService,
                                               OnUiThreadOf(this, [this] { loadTaxPayers(1); }))
        ->Show();
  });
  auto* refresh = RowButton(QStringLiteral("refresh"), components::Importance::kMedium,
                            QStringLiteral("refreshCustomers"), QStringLiteral("Recargar"));
  refresh->setParent(view);
  connect(refresh, &QToolButton::clicked, this, [this] { loadTaxPayers(1); });
  auto* search = new components::SearchBar(
      [this](const QString& text) {
        // The text must be stored before the load starts, since loadTaxPayers reads it from this
        // member. Page 1 is asked for because a narrower search can have fewer pages than the one
        // on screen.
        taxPayerSearchText = text;
        loadTaxPayers(1);
      },
      view);
  search->setObjectName(QStringLiteral("customerSearch"));
  auto* bar = new QHBoxLayout();
  bar->addWidget(add);
  bar->addWidget(refresh);
  bar->addWidget(search, 1);
  layout->addLayout(bar);

  // A click on a row, or Enter on it, shows the customer's details.
  taxPayerList = NewMasterList(
      QStringLiteral("customerList"),
      {QStringLiteral("Nombre"), QStringLiteral("ID"), QStringLiteral("Email"), QStringLiteral("Acción")},
      {.open = QStringLiteral("ver detalles")}, view, [this](int row) {
        // `row` is an index into the page held in memory, not a customer ID. With 10 customers
        // loaded, rows 0 to 9 open a dialog; row 10, a negative row or a click before the first
        // load does nothing.
        if (!paginatedTaxPayers || row < 0 || row >= static_cast<int>(paginatedTaxPayers->Data.size())) return;
        components::taxpayer::NewTaxPayerDetailsDialog(mainWindow, services.TaxService,
                                                       paginatedTaxPayers->Data[static_cast<size_t>(row)])
            ->Show();
      });
  layout->addWidget(taxPayerList, 1);

  // The total is read from the loaded page each time the bar asks, and is 0 before the first load.
  // The second argument of the page callback is ignored, because loadTaxPayers asks the paginator
  // for its page size itself.
  auto* paginator = new components::Pagination(
      [this]() -> std::int64_t { return paginatedTaxPayers ? paginatedTaxPayers->TotalCount : 0; },
      [this](std::int64_t page, std::int64_t) { loadTaxPayers(page); },
      {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")}, view);
  paginator->setObjectName(QStringLiteral("customerPaginator"));
  taxPayerPaginator = paginator;
  layout->addWidget(paginator);
  return view;
}

// The search text and page size are taken as the load starts. A reload of page 1 (search,
// refresh, a new customer) moves the bar back to it too.
void UI::loadTaxPayers(std::int64_t page) {
  if (page == 1 && taxPayerPaginator) taxPayerPaginator->ResetToFirstPage();
  // The job below gets copies of the service, page, size and text and does not capture `this`, so
  // the worker reads no widget or member that the UI thread may change meanwhile.
  auto service = services.TaxService;
  const std::int64_t page_size = taxPayerPaginator ? taxPayerPaginator->GetPageSize() : 10;
  const std::string search = taxPayerSearchText.toStdString();
  components::LoadLatestInWorker(
      this, loads.taxPayers,
      [service, page, page_size, search] {
        // The deadline is set inside the job, so its five seconds count from when the job runs,
        // not from when it was handed over.
        return service->GetPaginated(base::Context::Background().WithTimeout(kLoadTimeout), page, page_size, search);
      },
      [this](base::Result<domain::PaginatedResult<domain::TaxPayer>> loaded) {
        // A failed load leaves paginatedTaxPayers and the rows as they were. The log gets the
        // original message, the person the wrapped error.
        if (!loaded) {
          const base::Error error = base::Error::Wrap(loaded.error(), "error cargando clientes");
          errorLogger->Printf("Error loading taxpayers: %s", loaded.error().Message());
          components::ShowError(mainWindow, error);
          return;
        }
        // The order matters: the rows and the paginator's total are both read from
        // paginatedTaxPayers, so it is replaced before either is refreshed.
        paginatedTaxPayers = std::move(*loaded);
        fillTaxPayerList();
        if (taxPayerPaginator) taxPayerPaginator->Refresh();
      });
}

// Row n of the list shows Data[n] of the loaded page; the handler that opens the details relies on
// this match.
void UI::fillTaxPayerList() {
  if (!taxPayerList || !paginatedTaxPayers) return;
  const auto& rows = paginatedTaxPayers->Data;
  ResetRows(taxPayerList, static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const domain::TaxPayer& customer = rows[static_cast<size_t>(row)];
    SetRowText(taxPayerList, row, 0, QString::fromStdString(customer.Name));
    SetRowKey(taxPayerList, row, customer.ID);
    SetRowText(taxPayerList, row, 1, QString::fromStdString(customer.Identification));
    SetRowText(taxPayerList, row, 2, QString::fromStdString(customer.Email));
    auto* edit = RowActionButton(RowAction::kEdit, QStringLiteral("editCustomer"));
    // `customer` is captured by value. The reference points into paginatedTaxPayers, which the
    // next load replaces while the button may still exist.
    connect(edit, &QToolButton::clicked, this, [this, customer] {
      // A saved edit reads the page on screen again.
      auto reload = OnUiThreadOf(this, [this] {
        // The page is read when the reload runs, not when the dialog opens, so it follows any page
        // change made in between.
        loadTaxPayers(taxPayerPaginator ? taxPayerPaginator->GetCurrentPage() : 1);
      });
      components::taxpayer::NewEditTaxPayerDialog(mainWindow, services.TaxService, customer, reload)->Show();
    });
    SetRowButtons(taxPayerList, row, {edit});
  }
}

}  // namespace sorlen::ui
