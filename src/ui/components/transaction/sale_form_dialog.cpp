/*
 * Builds the dialog in which a sale is entered or edited, shows its totals and hands its values
 * back as a SaleEntry. The constructor creates the input widgets as children of the dialog, then
 * the tab builders move those that the form's texts and the business type call for onto their
 * pages, and the rest are hidden. Edits to the items go out through the owner's callback, and the
 * owner brings the new totals back through ShowTotals. Customer and attachment are kept in members
 * beside their labels, since the labels show only a name; Read collects these and the widgets'
 * contents without checking them.
 */
#include "ui/components/transaction/sale_form_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/components/dialog_presenter.h"
#include "ui/components/file_prompts.h"
#include "ui/components/importance.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/bundled_icons.h"
#include "ui/components/taxpayer/customer_search_dialog.h"

namespace sorlen::ui::components::transaction {

namespace {

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QToolButton* IconButton(const char* icon, const char* name, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(BundledIcon(QString::fromLatin1(icon)));
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(tip);
  return button;
}

QLineEdit* Entry(const char* name, QWidget* parent) {
  auto* entry = new QLineEdit(parent);
  entry->setObjectName(QString::fromLatin1(name));
  return entry;
}

// A value with its picker button at its right.
QWidget* WithButton(QLabel* value, QToolButton* button, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // The stretch gives the spare width to the value, so the button stays at the right edge.
  layout->addWidget(value, 1);
  layout->addWidget(button);
  return row;
}

QFormLayout* PaddedForm(QWidget* page) {
  auto* form = new QFormLayout(page);
  form->setContentsMargins(16, 16, 16, 16);
  form->setHorizontalSpacing(18);
  form->setVerticalSpacing(12);
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return form;
}

QScrollArea* Scrolled(QWidget* page) {
  // Created without a parent: addTab later takes the scroll area over, as setWidget does with the
  // page.
  auto* scroll = new QScrollArea();
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own, where nothing would show the focus.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidget(page);
  return scroll;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// order of two lists matters: payment methods are known by position, with cash at 0, and the
// totals follow the order in which ShowTotals lists its values.
const SaleFormTexts& EntryFormTexts() {
  static const SaleFormTexts texts{
      .title = QStringLiteral("Crear Transacción"),
      .size = QSize(750, 650),
      .number_row = false,
      .items_heading = QStringLiteral("Detalle de Productos / Servicios"),
      .payment_label = QStringLiteral("Forma de Pago"),
      .term_label = QStringLiteral("Plazo (Días/Meses)"),
      .guide_label = QStringLiteral("Guía de Remisión"),
      .payment_methods = {QStringLiteral("Efectivo (01)"), QStringLiteral("Tarjeta de Crédito (19)"),
                          QStringLiteral("Otros con Utilización del Sistema Financiero (20)")},
      .tip_label = QStringLiteral("Propina ($)"),
      .plate_label = QStringLiteral("Placa del Vehículo"),
      .reimbursements = true,
      .supplier_rows = false,
      .totals = {QStringLiteral("Subtotal 15%"), QStringLiteral("Subtotal 0%"), QStringLiteral("Descuento (-)"),
                 QStringLiteral("Subtotal Neto"), QStringLiteral("IVA (15%)"), QStringLiteral("TOTAL A PAGAR")},
  };
  return texts;
}

// Keeps the payment methods at the same positions as the entry form, so a position means the same
// in both although the third text is shorter. Here an intermediary gets the two supplier rows in
// place of the reimbursement block.
const SaleFormTexts& EditFormTexts() {
  static const SaleFormTexts texts{
      .title = QStringLiteral("Editar Transacción"),
      .size = QSize(850, 700),
      .number_row = true,
      .items_heading = QStringLiteral("Detalle de Ítems"),
      .payment_label = QStringLiteral("Forma Pago"),
      .term_label = QStringLiteral("Plazo"),
      .guide_label = QStringLiteral("Guía Remisión"),
      .payment_methods = {QStringLiteral("Efectivo (01)"), QStringLiteral("Tarjeta de Crédito (19)"),
                          QStringLiteral("Otros (20)")},
      .tip_label = QStringLiteral("Propina"),
      .plate_label = QStringLiteral("Placa"),
      .reimbursements = false,
      .supplier_rows = true,
      .totals = {QStringLiteral("Subtotal 15%"), QStringLiteral("Subtotal 0%"), QStringLiteral("Descuento"),
                 QStringLiteral("Subtotal Neto"), QStringLiteral("IVA (15%)"), QStringLiteral("TOTAL")},
  };
  return texts;
}

SaleFormDialog::SaleFormDialog(const SaleFormTexts& texts, const std::string& business_type,
                               std::int64_t default_tax_rate, ItemsListManager::OnUpdate on_items, QWidget* parent)
    : EntryDialog(parent) {
  setWindowTitle(texts.title);
  AskBeforeDiscarding();
  resize(texts.size);

  number_ = new QLabel(this);
  number_->setObjectName(QStringLiteral("saleNumber"));
  // The text shown while no customer is chosen; chosen_customer_ is then empty and Read leaves
  // customer_id at its default.
  customer_ = new QLabel(QStringLiteral("Consumidor Final"), this);
  customer_->setObjectName(QStringLiteral("saleCustomer"));
  // A name is data: without this, QLabel would guess the format and could render a name that looks
  // like markup as rich text.
  customer_->setTextFormat(Qt::PlainText);
  customer_button_ = IconButton("search", "saleCustomerButton", QStringLiteral("Buscar Cliente"), this);
  date_ = new LatinDateEntry(this);
  date_->setObjectName(QStringLiteral("saleDate"));
  category_ = new QLabel(this);
  category_->setObjectName(QStringLiteral("saleCategory"));
  category_->setTextFormat(Qt::PlainText);
  category_button_ = IconButton("search", "saleCategoryButton", QStringLiteral("Buscar Categoría"), this);
  attachment_ = new QLabel(QStringLiteral("Ninguno"), this);
  attachment_->setObjectName(QStringLiteral("saleAttachment"));
  attachment_->setTextFormat(Qt::PlainText);
  attachment_button_ = IconButton("upload", "saleAttachmentButton", QStringLiteral("Adjuntar archivo"), this);
  items_ = new ItemsListManager(
      this, default_tax_rate,
      [this, on_items = std::move(on_items)](const std::vector<domain::TransactionItem>& items) {
        // Marked as edited before the owner hears of the change. The owner's callback may be
        // empty, and calling an empty std::function would throw.
        MarkEdited();
        if (on_items) on_items(items);
      },
      this);
  reimbursement_button_ =
      new QPushButton(BundledIcon(QStringLiteral("add")), QStringLiteral("Agregar Factura a Reembolsar"), this);
  reimbursement_button_->setObjectName(QStringLiteral("addReimbursementButton"));
  reimbursement_label_ = new QLabel(QStringLiteral("No hay reembolsos agregados"), this);
  reimbursement_label_->setObjectName(QStringLiteral("reimbursementCount"));
  payment_method_ = new QComboBox(this);
  payment_method_->setObjectName(QStringLiteral("salePaymentMethod"));
  payment_method_->addItems(texts.payment_methods);
  // Filling an empty combo box selects its first entry, which would preset cash. Cleared to -1, it
  // shows that nothing was chosen, and Read returns -1. The rule below is connected later, so it
  // doesn't run for this.
  payment_method_->setCurrentIndex(-1);
  term_ = Entry("saleTerm", this);
  term_->setPlaceholderText(QStringLiteral("0"));
  unit_ = new QComboBox(this);
  unit_->setObjectName(QStringLiteral("saleTermUnit"));
  unit_->addItems({QStringLiteral("dias"), QStringLiteral("meses"), QStringLiteral("años")});
  // With no entry selected, the current text is empty, and so is the time unit that Read returns.
  unit_->setCurrentIndex(-1);
  guide_ = Entry("saleRemissionGuide", this);
  tip_ = Entry("saleTip", this);
  plate_ = Entry("salePlate", this);
  supplier_ruc_ = Entry("saleSupplierRuc", this);
  receipt_number_ = Entry("saleReceiptNumber", this);
  connect(attachment_button_, &QToolButton::clicked, this, &SaleFormDialog::OpenAttachmentDialog);
  connect(payment_method_, &QComboBox::currentIndexChanged, this, [this](int position) {
    // An emptied selection changes nothing, so term and unit stay as they were.
    if (position < 0) return;
    // Position 0 is cash in both lists of texts. Going from card (1) to cash (0) clears a term of
    // "30" and locks term and unit; going back unlocks them with the term empty. The unit keeps
    // its selection throughout.
    const bool cash = position == 0;
    if (cash) term_->clear();
    term_->setEnabled(!cash);
    unit_->setEnabled(!cash);
  });

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("saleTabs"));
  // The builders need the widgets made above, and adding one to a page's layout changes its parent
  // from the dialog to that page or to a row in it. The hiding step below depends on this, so it
  // has to come after the three tabs.
  tabs_->addTab(GeneralTab(texts), BundledIcon(QStringLiteral("document")), QStringLiteral("General"));
  tabs_->addTab(DetailTab(texts, business_type), BundledIcon(QStringLiteral("list")), QStringLiteral("Detalle"));
  tabs_->addTab(BillingTab(texts, business_type), BundledIcon(QStringLiteral("settings")),
                QStringLiteral("Facturación"));
  // Widgets the business type leaves out are kept but never shown.
  for (QWidget* unused : {static_cast<QWidget*>(number_), static_cast<QWidget*>(reimbursement_button_),
                          static_cast<QWidget*>(reimbursement_label_), static_cast<QWidget*>(tip_),
                          static_cast<QWidget*>(plate_), static_cast<QWidget*>(supplier_ruc_),
                          static_cast<QWidget*>(receipt_number_)}) {
    // A widget still owned by the dialog was placed in no tab. Left visible, it would be drawn
    // over the dialog's corner, as no layout positions it. It is hidden and not deleted because
    // the accessors and Read still use it.
    if (unused->parentWidget() == this) unused->hide();
  }

  auto* buttons = new QDialogButtonBox(this);
  cancel_ = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  save_ = buttons->addButton(QStringLiteral("Guardar"), QDialogButtonBox::AcceptRole);
  save_->setObjectName(QStringLiteral("saleSave"));
  SetImportance(save_, Importance::kHigh);
  // Enter presses this button unless the focused widget handles the key itself.
  save_->setDefault(true);
  // Both slots are virtual, so an override in a derived dialog class is the one that runs.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 14, 14, 12);
  layout->setSpacing(10);
  layout->addWidget(tabs_, 1);
  layout->addWidget(Separator(this));
  layout->addWidget(TotalsBlock(texts));
  layout->addWidget(buttons);
}

// Places widgets that the constructor already made, so it can't run before them. The number row
// appears only in the form whose texts ask for it; otherwise the number label stays with the
// dialog and is hidden there.
QWidget* SaleFormDialog::GeneralTab(const SaleFormTexts& texts) {
  auto* page = new QWidget();
  QFormLayout* form = PaddedForm(page);
  if (texts.number_row) {
    form->addRow(QStringLiteral("Número"), number_);
  }
  form->addRow(QStringLiteral("Cliente"), WithButton(customer_, customer_button_, page));
  form->addRow(QStringLiteral("Fecha"), date_);
  form->addRow(QStringLiteral("Categoría"), WithButton(category_, category_button_, page));
  form->addRow(QStringLiteral("Adjunto"), WithButton(attachment_, attachment_button_, page));
  return Scrolled(page);
}

QWidget* SaleFormDialog::DetailTab(const SaleFormTexts& texts, const std::string& business_type) {
  auto* page = new QWidget();
  auto* box = new QVBoxLayout(page);
  box->setContentsMargins(16, 16, 16, 16);
  box->setSpacing(10);
  auto* heading = new QLabel(texts.items_heading, page);
  heading->setFont(Bold(heading->font()));
  box->addWidget(heading);
  // The stretch hands the list the page's spare height. Unlike the other two tabs, this page isn't
  // wrapped in a scroll area.
  box->addWidget(items_, 1);
  // Both conditions must hold: the edit form shows no reimbursement block even to an intermediary.
  // The business type is compared as exact text, so another spelling or case gets the plain page.
  if (texts.reimbursements && business_type == "Intermediario") {
    box->addWidget(Separator(page));
    auto* title = new QLabel(QStringLiteral("Reembolso de Gastos"), page);
    title->setFont(Bold(title->font()));
    box->addWidget(title);
    box->addWidget(reimbursement_button_, 0, Qt::AlignLeft);
    box->addWidget(reimbursement_label_);
  }
  return page;
}

// The payment, term and guide rows are common to all business types, and at most one type's extra
// rows follow. A field without a row keeps its widget, so Read still returns its text, which is
// empty unless code has set it.
QWidget* SaleFormDialog::BillingTab(const SaleFormTexts& texts, const std::string& business_type) {
  auto* page = new QWidget();
  QFormLayout* form = PaddedForm(page);
  form->addRow(texts.payment_label, payment_method_);
  // Term and unit share one form row, so they sit in a widget of their own with two columns of
  // equal weight.
  auto* term_row = new QWidget(page);
  auto* term_grid = new QGridLayout(term_row);
  term_grid->setContentsMargins(0, 0, 0, 0);
  term_grid->setColumnStretch(0, 1);
  term_grid->setColumnStretch(1, 1);
  term_grid->addWidget(term_, 0, 0);
  term_grid->addWidget(unit_, 0, 1);
  form->addRow(texts.term_label, term_row);
  form->addRow(texts.guide_label, guide_);
  if (business_type == "Restaurante") {
    form->addRow(texts.tip_label, tip_);
  } else if (business_type == "Gasolinera") {
    form->addRow(texts.plate_label, plate_);
  } else if (texts.supplier_rows && business_type == "Intermediario") {
    form->addRow(QStringLiteral("RUC Prov. Orig."), supplier_ruc_);
    form->addRow(QStringLiteral("Factura Orig."), receipt_number_);
  }
  return Scrolled(page);
}

// Creates the value labels and stores them in totals_, whose entries are null until then;
// ShowTotals and TotalValue depend on it. The row number also forms the object name, from
// saleTotal0 to saleTotal5.
QWidget* SaleFormDialog::TotalsBlock(const SaleFormTexts& texts) {
  auto* block = new QWidget(this);
  auto* outer = new QHBoxLayout(block);
  outer->setContentsMargins(0, 0, 8, 0);
  // The stretch before the form pushes the totals to the right side of the dialog.
  outer->addStretch(1);
  auto* form = new QFormLayout();
  form->setHorizontalSpacing(28);
  form->setVerticalSpacing(4);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (std::size_t row = 0; row < totals_.size(); ++row) {
    auto* value = new QLabel(QStringLiteral("$0.00"), block);
    value->setObjectName(QStringLiteral("saleTotal%1").arg(row));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(110);
    auto* label = new QLabel(texts.totals[row], block);
    // The last row is the amount to pay, so it alone is bold.
    if (row + 1 == totals_.size()) {
      value->setFont(Bold(value->font()));
      label->setFont(Bold(label->font()));
    }
    form->addRow(label, value);
    totals_[row] = value;
  }
  outer->addLayout(form);
  return block;
}

void SaleFormDialog::ShowTotals(const SaleTotals& totals) {
  // The order must match the totals texts of both forms, row by row. Tip and reimbursements are
  // part of the total but have no row here: a net of 100.00 with 15.00 of VAT and a tip of 10.00
  // shows a total of 125.00.
  const base::Decimal* values[] = {&totals.subtotal15, &totals.subtotal0, &totals.discount,
                                   &totals.net,        &totals.tax,       &totals.total};
  for (std::size_t row = 0; row < totals_.size(); ++row) totals_[row]->setText(Money(*values[row]));
}

// QComboBox signals nothing when its index is set to the value it already has. If cash is selected
// and code has since filled in a term, choosing position 0 again must still clear and lock it, so
// the signal is emitted by hand.
void SaleFormDialog::SelectPaymentMethod(int position) {
  if (payment_method_->currentIndex() == position) {
    // Choosing the same method again in code runs the rule as a change would.
    emit payment_method_->currentIndexChanged(position);
    return;
  }
  payment_method_->setCurrentIndex(position);
}

// Call it once for each form, as another call adds a second connection and one click would then
// open two pickers. The connection holds logger and service, which keeps them alive as long as the
// button is connected.
void SaleFormDialog::ConnectCustomerPicker(std::shared_ptr<logging::Logger> logger,
                                           std::shared_ptr<taxpayer::CustomerPickerService> service) {
  connect(customer_button_, &QToolButton::clicked, this, [this, logger, service] {
    // The choice may arrive after the form is gone; the guarded pointer is then null and the
    // choice is dropped.
    QPointer<SaleFormDialog> form = this;
    taxpayer::NewCustomerSearchDialog(this, logger, service, [form](const domain::TaxPayer& chosen) {
      if (!form) return;
      form->SetCustomer(chosen);
      form->MarkEdited();
    })->Show();
  });
}

// Doesn't mark the form as edited, so code can fill in a stored customer without it counting as a
// change by the user. The picker's callback marks it itself.
void SaleFormDialog::SetCustomer(const domain::TaxPayer& customer) {
  chosen_customer_ = customer;
  customer_->setText(QString::fromStdString(customer.Name));
}

void SaleFormDialog::OpenAttachmentDialog() {
  QPointer<SaleFormDialog> self = this;
  Files().Open(this, [self](const std::optional<QString>& path) {
    // Without a path, the earlier attachment stays and the form isn't marked as edited.
    if (!self || !path) return;
    self->SetAttachment(*path);
    self->MarkEdited();
  });
}

void SaleFormDialog::SetAttachment(const QString& path) {
  // An empty path doesn't remove an attachment already set. For "/tmp/factura.pdf" the whole path
  // is kept and "factura.pdf" is shown.
  if (path.isEmpty()) return;
  attachment_path_ = path.toStdString();
  attachment_->setText(QFileInfo(path).fileName());
}

// Shares attachment_path_ with SetAttachment, so a file chosen later replaces the stored name. The
// label claims a saved file even for an empty name, so call it only for a sale that has one.
void SaleFormDialog::KeepStoredAttachment(const std::string& name) {
  attachment_path_ = name;
  attachment_->setText(QStringLiteral("Archivo adjunto guardado"));
}

// Texts are returned as typed, so amounts and numbers are still unparsed. It changes nothing in
// the form and can be called repeatedly, also before a customer or payment method is chosen.
SaleEntry SaleFormDialog::Read() const {
  SaleEntry entry;
  if (chosen_customer_) entry.customer_id = chosen_customer_->ID;
  entry.attachment_path = attachment_path_;
  entry.items = items_->Items();
  entry.date = date_->Date();
  entry.payment_method = payment_method_->currentIndex();
  entry.term = term_->text().toStdString();
  entry.time_unit = unit_->currentText().toStdString();
  entry.remission_guide = guide_->text().toStdString();
  entry.tip = tip_->text().toStdString();
  entry.plate = plate_->text().toStdString();
  entry.supplier_ruc = supplier_ruc_->text().toStdString();
  entry.receipt_number = receipt_number_->text().toStdString();
  return entry;
}

}  // namespace sorlen::ui::components::transaction
