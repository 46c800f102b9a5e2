/*
 * Builds a read-only view of one customer: a header with name and identification, three contact
 * rows and the list of addresses. Show opens the dialog through OpenCustomerDialog and gives it
 * Content as the builder, which receives the customer as read and returns the finished widget. The
 * small helpers give separators and labels one common look. Nothing here writes to the service,
 * and the object must be owned by a shared_ptr before Show, because the builder keeps it alive
 * through shared_from_this.
 */
#include "ui/components/taxpayer/tax_payer_details_dialog.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "ui/components/bundled_icons.h"
#include "ui/components/taxpayer/address_labels.h"
#include "ui/components/taxpayer/customer_dialog.h"
#include "ui/components/taxpayer/tax_payer_rules.h"

namespace sorlen::ui::components::taxpayer {

namespace {

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// Plain text is forced because QLabel otherwise detects rich text by itself: a customer stored as
// "<b>Ana</b>" must appear with its tags, not in bold. Mouse selection lets the user copy a value
// out of a view that has no entries.
QLabel* NewLabel(const QString& text, const char* object_name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(object_name));
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// font() gives a const reference, so a copy is changed and set back. Returning the same label lets
// the call be nested inside addWidget.
QLabel* Bold(QLabel* label) {
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

TaxPayerDetailsDialog::TaxPayerDetailsDialog(QWidget* window, std::shared_ptr<TaxPayerService> service,
                                             domain::TaxPayer tax_payer)
    : window_(window), service_(std::move(service)), tax_payer_(std::move(tax_payer)) {}

// tax_payer_ supplies just the ID here; what is displayed comes from the customer passed to the
// builder.
void TaxPayerDetailsDialog::Show() {
  QDialog* dialog = OpenCustomerDialog(window_, QStringLiteral("Detalles del Cliente"), service_, tax_payer_.ID,
                                       [self = shared_from_this()](const domain::TaxPayer& read, QDialog* shown) {
                                         return self->Content(read, shown);
                                       });
  dialog->setObjectName(QStringLiteral("taxPayerDetailsDialog"));
}

QWidget* TaxPayerDetailsDialog::Content(const domain::TaxPayer& tax_payer, QDialog* dialog) {
  // Replaces the caller's copy, which may be older than what was just read.
  tax_payer_ = tax_payer;
  auto* content = new QWidget(dialog);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);

  auto* header = new QHBoxLayout();
  header->setSpacing(12);
  auto* icon = new QLabel(content);
  icon->setPixmap(BundledIcon(QStringLiteral("account")).pixmap(40, 40));
  header->addWidget(icon);
  auto* names = new QVBoxLayout();
  names->setSpacing(2);
  names->addWidget(Bold(NewLabel(QString::fromStdString(tax_payer.Name), "detailsName", content)));
  QLabel* identification = NewLabel(
      QStringLiteral("RUC/CI: ") + QString::fromStdString(tax_payer.Identification), "detailsIdentification", content);
  identification->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  names->addWidget(identification);
  header->addLayout(names, 1);
  layout->addLayout(header);
  layout->addWidget(Separator(content));

  auto* facts = new QFormLayout();
  facts->addRow(QStringLiteral("Nombre Comercial"), NewLabel(TradeNameText(tax_payer), "detailsTradeName", content));
  facts->addRow(QStringLiteral("Email"), NewLabel(QString::fromStdString(tax_payer.Email), "detailsEmail", content));
  facts->addRow(QStringLiteral("Teléfono"), NewLabel(QString::fromStdString(tax_payer.Phone), "detailsPhone", content));
  layout->addLayout(facts);
  layout->addWidget(Separator(content));
  layout->addWidget(Bold(new QLabel(QStringLiteral("Direcciones / Sucursales:"), content)));

  // Rows follow the order of Addresses. A default address with alias "Matriz" is titled "Matriz
  // (Principal)", with its first address line passed beside the title. A customer without
  // addresses gets an empty list.
  auto* list = new QListWidget(content);
  list->setObjectName(QStringLiteral("detailsAddresses"));
  list->setSelectionMode(QAbstractItemView::NoSelection);
  for (const domain::TaxPayerAddress& address : tax_payer.Addresses) {
    AppendRow(list, NewAddressLabels(DetailsRowTitle(address), QString::fromStdString(address.AddressLine1), list));
  }
  // The stretch factor gives the list the spare height when the dialog grows.
  layout->addWidget(list, 1);
  return content;
}

std::shared_ptr<TaxPayerDetailsDialog> NewTaxPayerDetailsDialog(QWidget* window,
                                                                std::shared_ptr<TaxPayerService> service,
                                                                domain::TaxPayer tax_payer) {
  return std::make_shared<TaxPayerDetailsDialog>(window, std::move(service), std::move(tax_payer));
}

}  // namespace sorlen::ui::components::taxpayer
