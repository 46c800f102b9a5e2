/*
 * Lists a customer's addresses and lets them be added, edited, deleted or made the default. UI
 * builds the content and FillList draws one row per entry of addresses_. Each change goes to the
 * service first; on success Refresh reads the customer again, replaces tax_payer_ and addresses_
 * and redraws, so the list is never patched by hand. A refused change leaves the list as it is.
 * The callbacks hold a shared reference, so the object must be owned by a shared_ptr before UI is
 * called.
 */
#include "ui/components/taxpayer/address_manager.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "domain/options.h"
#include "ui/components/bundled_icons.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/importance.h"
#include "ui/components/taxpayer/address_labels.h"
#include "ui/components/taxpayer/tax_payer_rules.h"
#include "ui/components/validated_form.h"

namespace sorlen::ui::components::taxpayer {

namespace {

// Made anew for each service call, so that the time spent in a dialog does not count against the
// call's limit.
base::Context Deadline() { return base::Context::Background().WithTimeout(kTaxPayerTimeout); }

QToolButton* RowButton(const char* icon, const char* object_name, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(BundledIcon(QString::fromLatin1(icon)));
  button->setObjectName(QString::fromLatin1(object_name));
  button->setToolTip(tip);
  return button;
}

// At most as many characters as the column stores, so a long text stops at the keyboard
// instead of failing the save.
QLineEdit* NewEntry(const char* object_name, int max_length, QWidget* parent) {
  auto* entry = new QLineEdit(parent);
  entry->setObjectName(QString::fromLatin1(object_name));
  entry->setMaxLength(max_length);
  return entry;
}

}  // namespace

// addresses_ is copied from the member, not from the parameter, which has been moved from by then;
// this relies on tax_payer_ being declared before addresses_.
AddressManager::AddressManager(QWidget* window, std::shared_ptr<TaxPayerService> service, domain::TaxPayer tax_payer)
    : window_(window),
      service_(std::move(service)),
      tax_payer_(std::move(tax_payer)),
      addresses_(tax_payer_.Addresses) {}

QWidget* AddressManager::UI() {
  auto* content = new QWidget();
  content->setObjectName(QStringLiteral("addressManager"));
  auto* layout = new QVBoxLayout(content);
  auto* add = new QPushButton(BundledIcon(QStringLiteral("add")), QStringLiteral("Agregar Dirección"), content);
  add->setObjectName(QStringLiteral("addressAdd"));
  SetImportance(add, Importance::kMedium);
  // This capture is what keeps the manager alive: the connection is dropped when the button or the
  // content is destroyed, and its reference goes with it.
  QObject::connect(add, &QPushButton::clicked, content,
                   [self = shared_from_this()] { self->ShowAddressDialog(std::nullopt); });
  layout->addWidget(add, 0, Qt::AlignLeft);
  list_ = new QListWidget(content);
  list_->setObjectName(QStringLiteral("addressList"));
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  layout->addWidget(list_, 1);
  FillList();
  return content;
}

void AddressManager::FillList() {
  // Clearing also removes the row widgets, and with them the connections made for the old
  // addresses.
  list_->clear();
  for (const domain::TaxPayerAddress& address : addresses_) {
    auto* row = new QWidget(list_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NewAddressLabels(ManagerRowTitle(address), QString::fromStdString(address.AddressLine1), row), 1);
    QToolButton* edit = RowButton("edit", "addressEdit", QStringLiteral("Editar"), row);
    QToolButton* remove = RowButton("delete", "addressDelete", QStringLiteral("Eliminar"), row);
    QToolButton* make_default = RowButton("confirm", "addressDefault", QStringLiteral("Predeterminada"), row);
    layout->addWidget(edit);
    layout->addWidget(remove);
    layout->addWidget(make_default);
    // Captured by value: Refresh replaces addresses_, so a reference into it could dangle.
    QObject::connect(edit, &QToolButton::clicked, row,
                     [self = shared_from_this(), address] { self->ShowAddressDialog(address); });
    QObject::connect(remove, &QToolButton::clicked, row,
                     [self = shared_from_this(), id = address.ID] { self->DeleteAddress(id); });
    // The default address cannot be made default again, so its button is disabled and drawn with
    // low importance.
    make_default->setEnabled(!address.IsDefault);
    SetImportance(make_default, address.IsDefault ? Importance::kLow : Importance::kHigh);
    QObject::connect(make_default, &QToolButton::clicked, row,
                     [self = shared_from_this(), id = address.ID] { self->SetDefault(id); });
    AppendRow(list_, row);
  }
}

// Without a value the dialog adds an address; with one it fills the entries from it and updates
// it. The same optional decides the title, the prefill and the service call.
void AddressManager::ShowAddressDialog(std::optional<domain::TaxPayerAddress> existing) {
  auto* dialog = new FormDialog(existing ? QStringLiteral("Editar Dirección") : QStringLiteral("Nueva Dirección"),
                                QStringLiteral("Guardar"), QStringLiteral("Cancelar"), window_);
  dialog->setObjectName(QStringLiteral("addressDialog"));
  dialog->AskBeforeDiscarding();
  dialog->resize(600, 380);
  QLineEdit* alias = NewEntry("addressAliasEntry", 100, dialog);
  QLineEdit* line1 = NewEntry("addressLine1Entry", 300, dialog);
  QLineEdit* line2 = NewEntry("addressLine2Entry", 200, dialog);
  QLineEdit* phone = NewEntry("addressPhoneEntry", 20, dialog);
  QLineEdit* email = NewEntry("addressEmailEntry", 255, dialog);
  email->setPlaceholderText(QStringLiteral("sucursal@ejemplo.com (Opcional)"));
  if (existing) {
    alias->setText(QString::fromStdString(existing->Alias));
    line1->setText(QString::fromStdString(existing->AddressLine1));
    line2->setText(QString::fromStdString(existing->AddressLine2));
    phone->setText(QString::fromStdString(existing->Phone));
    email->setText(QString::fromStdString(existing->EmailNotification));
  }
  ValidatedForm* form = dialog->Form();
  // Only the alias and the first line carry a check; the other rows are added without one.
  form->AddRow(QStringLiteral("Alias (ej: Bodega)"), alias, AliasCheck());
  form->AddRow(QStringLiteral("Dirección Línea 1"), line1, AddressLineCheck());
  form->AddRow(QStringLiteral("Dirección Línea 2 (Opcional)"), line2);
  form->AddRow(QStringLiteral("Teléfono"), phone);
  form->AddRow(QStringLiteral("Email de Notificación"), email);

  // The entries are read when the callback runs, not now. They belong to the dialog, so the raw
  // pointers hold as long as it does.
  dialog->PresentForm([self = shared_from_this(), existing, alias, line1, line2, phone,
                       email](std::shared_ptr<FormReturn> back) {
    domain::TaxPayerAddress address = AddressFrom(
        self->tax_payer_.ID,
        AddressInput{.alias = alias->text(), .line1 = line1->text(), .line2 = line2->text(), .phone = phone->text(),
                     .email = email->text()},
        existing);
    const base::Status saved = existing ? self->service_->UpdateAddress(Deadline(), address)
                                        : self->service_->AddAddress(Deadline(), address);
    if (!saved) {
      back->Refuse(saved.error());
      return;
    }
    self->Refresh();
  });
}

// The service is called only from the answer to the question; any answer but yes changes nothing.
void AddressManager::DeleteAddress(std::int64_t id) {
  ShowConfirmation(window_, QStringLiteral("Borrar Dirección"),
                   QStringLiteral("¿Está seguro que desea eliminar esta dirección?"),
                   [self = shared_from_this(), id](bool yes) {
                     if (yes) self->Changed(self->service_->DeleteAddress(Deadline(), id));
                   });
}

void AddressManager::SetDefault(std::int64_t id) { Changed(service_->SetDefaultAddress(Deadline(), tax_payer_.ID, id)); }

void AddressManager::Changed(const base::Status& change) {
  if (!change) {
    ShowError(window_, change.error());
    return;
  }
  Refresh();
}

void AddressManager::Refresh() {
  // The worker gets copies of the service and the id, so it touches no member while the UI thread
  // may be changing them.
  LoadLatestInWorker(
      list_.data(), reads_,
      [service = service_, id = tax_payer_.ID] {
        return service->GetByID(Deadline(), id, domain::ApplyOptions<domain::TaxPayerOptions>({domain::WithAddresses}));
      },
      [self = shared_from_this()](base::Result<domain::TaxPayer> read) {
        // On a failed read the rows stay as they were, though the change itself was stored.
        if (!read) {
          ShowError(self->window_, RefreshFailureText(read.error()));
          return;
        }
        // Both are replaced before the redraw: FillList reads addresses_, and later calls take the
        // customer's ID from tax_payer_.
        self->tax_payer_ = *read;
        self->addresses_ = read->Addresses;
        self->FillList();
      });
}

std::shared_ptr<AddressManager> NewAddressManager(QWidget* window, std::shared_ptr<TaxPayerService> service,
                                                  domain::TaxPayer tax_payer) {
  return std::make_shared<AddressManager>(window, std::move(service), std::move(tax_payer));
}

}  // namespace sorlen::ui::components::taxpayer
