/*
 * Lets a person search the customers, page through them and pick one, or create one on the spot.
 * Show opens the picker and starts the first load; a settled search or the picker's page callback
 * loads again. Each load takes a ticket, and Apply lets only the latest one replace customers_,
 * total_count_ and the rows together. A choice or a quick create hands the customer to
 * on_selected_ and closes the picker. The object must be owned by a shared_ptr before Show is
 * called.
 */
#include "ui/components/taxpayer/customer_search_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <utility>

#include "base/context.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/bundled_icons.h"
#include "ui/components/ui_thread.h"

namespace sorlen::ui::components::taxpayer {

namespace {

constexpr std::chrono::seconds kLoadTimeout{10};
constexpr std::chrono::seconds kCreateTimeout{5};

// Row n of the result is customer n; Choose relies on this to turn a row back into a customer.
std::vector<std::pair<QString, QString>> RowTexts(const std::vector<domain::TaxPayer>& customers) {
  std::vector<std::pair<QString, QString>> rows;
  rows.reserve(customers.size());
  for (const auto& customer : customers) {
    rows.emplace_back(QString::fromStdString(customer.Identification), QString::fromStdString(customer.Name));
  }
  return rows;
}

QLineEdit* Entry(const QString& placeholder, const char* name, QWidget* parent) {
  auto* entry = new QLineEdit(parent);
  entry->setPlaceholderText(placeholder);
  entry->setObjectName(QString::fromLatin1(name));
  return entry;
}

}  // namespace

domain::TaxPayer QuickCustomer(const std::string& identification, const std::string& name, const std::string& email,
                               const std::string& address) {
  domain::TaxPayer customer;
  customer.Identification = identification;
  customer.Name = name;
  customer.Email = email;
  // The type follows from the length alone: ten characters, as in "0123456789", give "05", and
  // thirteen give "04", as does any other length.
  customer.IdentificationType = identification.size() == 10 ? "05" : "04";
  domain::TaxPayerAddress main;
  main.Alias = "Matriz";
  main.AddressLine1 = address;
  main.IsDefault = true;
  customer.Addresses.push_back(std::move(main));
  return customer;
}

CustomerSearchDialog::CustomerSearchDialog(QWidget* window, std::shared_ptr<logging::Logger> logger,
                                           std::shared_ptr<CustomerPickerService> service, OnSelected on_selected)
    : window_(window),
      logger_(std::move(logger)),
      service_(std::move(service)),
      on_selected_(std::move(on_selected)) {}

void CustomerSearchDialog::Show() {
  std::weak_ptr<CustomerSearchDialog> weak = weak_from_this();
  auto* dialog = new PickerDialog(
      QStringLiteral("Buscar Cliente"), QSize(750, 600), QStringLiteral("Buscar por RUC o Nombre..."), search_text_,
      {QStringLiteral("Identificación"), QStringLiteral("Nombre / Razón Social"), QStringLiteral("Acción")},
      [weak]() -> std::int64_t {
        auto self = weak.lock();
        return self ? self->total_count_ : 0;
      },
      [weak](std::int64_t page, std::int64_t page_size) {
        if (auto self = weak.lock()) self->LoadTaxPayers(page, page_size);
      },
      window_);
  dialog->setObjectName(QStringLiteral("customerSearchDialog"));
  dialog_ = dialog;

  auto* create = new QPushButton(BundledIcon(QStringLiteral("add")), QStringLiteral("Nuevo Cliente"), dialog);
  create->setObjectName(QStringLiteral("newCustomerButton"));
  dialog->AddSearchAction(create);
  // A raw this is enough here and in the handlers below: the connection to destroyed holds a
  // shared reference until the window is gone.
  QObject::connect(create, &QPushButton::clicked, dialog, [this] { ShowCreateDialog(); });
  // The picker lives while its window is open, also when the caller kept no reference.
  QObject::connect(dialog, &QObject::destroyed, [self = shared_from_this()] {});
  QObject::connect(dialog->SearchEntry(), &QLineEdit::textChanged, dialog,
                   [this](const QString& text) { search_text_ = text; });
  QObject::connect(dialog, &PickerDialog::searchSettled, dialog,
                   [this](const QString& text) { FilterTaxPayers(text, true); });
  QObject::connect(dialog, &PickerDialog::rowChosen, dialog, [this](int row) { Choose(row); });

  dialog->SetRows(RowTexts(customers_));
  Presenter().Open(dialog);
  // Apply drops an answer while the dialog is not visible, so the load starts after Open.
  StartLoad(1);
}

// The term is kept even without a dialog, for the next load. With on_worker false the list is
// loaded before the call returns, which QuickCreate uses so that the list is settled before it
// reads the customer back.
void CustomerSearchDialog::FilterTaxPayers(const QString& text, bool on_worker) {
  search_term_ = text;
  if (!dialog_) return;
  dialog_->Pager()->ResetToFirstPage();
  if (on_worker) {
    StartLoad(1);
  } else {
    LoadTaxPayers(1, PageSize());
  }
}

// Loads on the calling thread. Its ticket outdates any worker load still running, whose answer
// Apply then drops.
void CustomerSearchDialog::LoadTaxPayers(std::int64_t page, std::int64_t page_size) {
  const std::uint64_t ticket = tickets_.Issue();
  Apply(ticket, service_->GetPaginated(base::Context::Background().WithTimeout(kLoadTimeout), page, page_size,
                                       search_term_.toStdString()));
}

// Page size and term are copied before the worker starts, so the worker reads no member. If a
// first search is slow and a second one starts, the first answer arrives with an old ticket and
// cannot overwrite the second.
void CustomerSearchDialog::StartLoad(std::int64_t page) {
  const std::uint64_t ticket = tickets_.Issue();
  QPointer<QObject> receiver = dialog_.data();
  RunInWorker([weak = weak_from_this(), service = service_, receiver, ticket, page, page_size = PageSize(),
               term = search_term_.toStdString()] {
    auto loaded = service->GetPaginated(base::Context::Background().WithTimeout(kLoadTimeout), page, page_size, term);
    RunOnUiThread(receiver, [weak, ticket, loaded = std::move(loaded)]() mutable {
      if (auto self = weak.lock()) self->Apply(ticket, std::move(loaded));
    });
  });
}

void CustomerSearchDialog::Apply(std::uint64_t ticket, base::Result<domain::PaginatedResult<domain::TaxPayer>> loaded) {
  // This comes before the error check, so an outdated load shows no message either.
  if (!tickets_.IsLatest(ticket) || !dialog_ || !dialog_->isVisible()) return;
  if (!loaded) {
    ShowError(window_, base::Error::Wrap(loaded.error(), "error cargando clientes"));
    return;
  }
  // Reached only by a good load; after a failed one the old customers, total and rows all stay and
  // still match.
  customers_ = std::move(loaded->Data);
  total_count_ = loaded->TotalCount;
  dialog_->SetRows(RowTexts(customers_));
}

void CustomerSearchDialog::Choose(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= customers_.size()) return;
  // A copy, since the handler may cause a new load that replaces customers_.
  const domain::TaxPayer chosen = customers_[static_cast<std::size_t>(row)];
  if (on_selected_) on_selected_(chosen);
  if (dialog_) dialog_->close();
}

void CustomerSearchDialog::ShowCreateDialog() {
  auto* form = new FormDialog(QStringLiteral("Nuevo Cliente"), QStringLiteral("Guardar"), QStringLiteral("Cancelar"),
                              dialog_ ? static_cast<QWidget*>(dialog_.data()) : window_.data());
  form->setObjectName(QStringLiteral("quickCustomerForm"));
  form->AskBeforeDiscarding();
  form->resize(520, 350);
  auto* identification = Entry(QStringLiteral("17900..."), "quickIdentification", form);
  auto* name = Entry(QStringLiteral("Razón Social"), "quickName", form);
  auto* email = Entry(QStringLiteral("cliente@correo.com"), "quickEmail", form);
  auto* address = Entry(QStringLiteral("Dirección"), "quickAddress", form);
  form->Form()->AddRow(QStringLiteral("Identificación (RUC/Cédula)"), identification);
  form->Form()->AddRow(QStringLiteral("Nombre / Razón Social"), name);
  form->Form()->AddRow(QStringLiteral("Email"), email);
  form->Form()->AddRow(QStringLiteral("Dirección"), address);
  create_form_ = form;
  // The entry texts are read when the callback runs. The picker is held weakly, so a form that
  // outlives it stores nothing.
  form->PresentForm(
      [weak = weak_from_this(), identification, name, email, address](std::shared_ptr<FormReturn> back) {
        auto self = weak.lock();
        if (!self) return;
        self->QuickCreate(QuickCustomer(identification->text().toStdString(), name->text().toStdString(),
                                        email->text().toStdString(), address->text().toStdString()),
                          std::move(back));
      });
}

// Stores the customer, then filters the picker by its identification and reads it back, so that
// on_selected_ gets the stored record with its addresses and not the typed one. A refused create
// returns the form and leaves the picker untouched.
void CustomerSearchDialog::QuickCreate(domain::TaxPayer customer, std::shared_ptr<FormReturn> back) {
  const auto ctx = base::Context::Background().WithTimeout(kCreateTimeout);
  if (auto created = service_->Create(ctx, customer); !created) {
    back->Refuse(created.error());
    return;
  }
  const QString identification = QString::fromStdString(customer.Identification);
  FilterTaxPayers(identification, false);
  auto stored = service_->GetByIdentification(ctx, customer.Identification,
                                              domain::ApplyOptions<domain::TaxPayerOptions>({domain::WithAddresses}));
  // The customer is already stored here, so the picker stays open, filtered by the new
  // identification, instead of refusing the form.
  if (!stored) return;
  if (on_selected_) on_selected_(*stored);
  if (dialog_) dialog_->close();
}

// Without a dialog there is no pager to ask, so 10 is used.
std::int64_t CustomerSearchDialog::PageSize() const { return dialog_ ? dialog_->Pager()->GetPageSize() : 10; }

std::shared_ptr<CustomerSearchDialog> NewCustomerSearchDialog(QWidget* window, std::shared_ptr<logging::Logger> logger,
                                                              std::shared_ptr<CustomerPickerService> service,
                                                              CustomerSearchDialog::OnSelected on_selected) {
  return std::make_shared<CustomerSearchDialog>(window, std::move(logger), std::move(service),
                                                std::move(on_selected));
}

}  // namespace sorlen::ui::components::taxpayer
