/*
 * Turns one loaded transaction into read-only Qt widgets: the voucher body, and a block with its
 * electronic receipt and the caller's action widget. The two builders are independent and can be
 * called in either order. Strings pass through a UTF-8 conversion and plain-text labels, amounts
 * through one money format, and optional data without a value mostly leaves its row out. Each
 * builder returns a root without a parent, which the caller has to place or delete; everything
 * below hangs from that root and goes with it. The widgets hold copies of the values, so a later
 * change of the transaction needs a new build.
 */
#include "ui/components/transaction/voucher_content.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <numeric>

#include "base/clock.h"
#include "domain/codes.h"
#include "domain/invoice_bar.h"
#include "domain/set_aside_receipts.h"
#include "ui/components/transaction/receipt_rules.h"

namespace sorlen::ui::components::transaction {

namespace {

// Stored strings are taken as UTF-8, which keeps accented letters intact.
QString Text(const std::string& text) { return QString::fromStdString(text); }

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// Callers pass only the horizontal part of `align`; the vertical centring is added here, so labels
// of different heights in one row share a middle line.
QLabel* Label(const QString& text, QWidget* parent, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
  auto* label = new QLabel(text, parent);
// By default Qt guesses the format, and a stored text that looks like HTML would be rendered as
// markup instead of being shown as typed.
label->setTextFormat(Qt::PlainText);  // names, descriptions and the authority's messages
  label->setAlignment(align | Qt::AlignVCenter);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

// Only 19 and 20 are told apart; any other code reads as cash. An empty code does not get here,
// because the header form leaves the row out for it.
QString PaymentMethod(const std::string& code) {
  if (code == "19") return QStringLiteral("Tarjeta Crédito (19)");
  if (code == "20") return QStringLiteral("Otros (Sist. Fin.) (20)");
  return QStringLiteral("Efectivo (01)");
}

QWidget* CategoryCell(const domain::Transaction& tx, QWidget* parent) {
  auto* cell = new QWidget(parent);
  auto* row = new QHBoxLayout(cell);
  row->setContentsMargins(0, 0, 0, 0);
  // A transaction without a category still gets its row: both texts are empty and only the dash is
  // seen.
  const std::string name = tx.Category ? tx.Category->Name : std::string();
  const std::string type = tx.Category ? tx.Category->Type : std::string();
  row->addWidget(Label(QStringLiteral("%1   -").arg(Text(name)), cell));
  auto* kind = Label(Text(type), cell);
  kind->setObjectName(QStringLiteral("categoryType"));
  QPalette palette = kind->palette();
  // The comparison is exact: "Ingreso" is green, and every other type, the empty one included,
  // takes the red.
  palette.setColor(QPalette::WindowText, type == "Ingreso" ? QColor(0, 150, 0, 255) : QColor(200, 0, 0, 255));
  kind->setPalette(palette);
  row->addWidget(kind);
  row->addStretch(1);
  return cell;
}

// The form comes back without a parent. The caller must install it with setLayout or addLayout,
// which hands over its ownership.
QFormLayout* NewForm() {
  auto* form = new QFormLayout();
  form->setLabelAlignment(Qt::AlignLeft);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setHorizontalSpacing(18);
  form->setVerticalSpacing(6);
  return form;
}

QWidget* HeaderForm(const domain::Transaction& tx, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("voucherHeader"));
  QFormLayout* form = NewForm();
  box->setLayout(form);
  // Used for the plain text rows; the voided mark and the category build their own widgets because
  // they need a colour.
  auto add = [&](const QString& label, const QString& value, bool bold = false) {
    form->addRow(label, Label(value, box, bold));
  };
  if (tx.IsVoided) {
    // Said before anything else: a voided sale is neither invoiced nor edited.
    QLabel* voided = Label(QStringLiteral("ANULADA"), box, true);
    voided->setObjectName(QStringLiteral("voucherVoided"));
    QPalette palette = voided->palette();
    palette.setColor(QPalette::WindowText, QColor(200, 0, 0, 255));
    voided->setPalette(palette);
    form->addRow(QStringLiteral("Estado:"), voided);
  }
  add(QStringLiteral("Nro. Comprobante:"), Text(tx.TransactionNumber), true);
  add(QStringLiteral("Fecha:"), Text(tx.TransactionDate.ToLatin()));
  form->addRow(QStringLiteral("Categoría:"), CategoryCell(tx, box));
  // Both values go into one arg() call, which replaces the two places together. With chained
  // calls, a name that contains "%2" would receive the identification in its own text.
  add(QStringLiteral("Cliente:"), tx.TaxPayer ? QStringLiteral("%1 (%2)").arg(Text(tx.TaxPayer->Name),
                                                                             Text(tx.TaxPayer->Identification))
                                              : QStringLiteral("Consumidor Final"));
  if (!tx.RemissionGuide.empty()) add(QStringLiteral("Guía Remisión:"), Text(tx.RemissionGuide));
  if (!tx.PaymentMethodCode.empty()) add(QStringLiteral("Forma Pago:"), PaymentMethod(tx.PaymentMethodCode));
  // A term of zero or less counts as no term and gives no row. A term of 30 with the unit "días"
  // reads "30 días"; here the calls can be chained, since the number put in first cannot contain a
  // place marker.
  if (tx.PaymentTerm > 0) {
    add(QStringLiteral("Plazo de Pago:"), QStringLiteral("%1 %2").arg(tx.PaymentTerm).arg(Text(tx.PaymentTimeUnit)));
  }
  if (!tx.PlateNumber.empty()) add(QStringLiteral("Placa Vehículo:"), Text(tx.PlateNumber));
  if (!tx.OriginalSupplierRUC.empty()) add(QStringLiteral("RUC Prov. Orig.:"), Text(tx.OriginalSupplierRUC));
  if (!tx.OriginalReceiptNumber.empty()) add(QStringLiteral("Factura Orig.:"), Text(tx.OriginalReceiptNumber));
  return box;
}

QWidget* LinesTable(const domain::Transaction& tx, QWidget* parent) {
  auto* table = new QWidget(parent);
  table->setObjectName(QStringLiteral("voucherLines"));
  auto* grid = new QGridLayout(table);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setHorizontalSpacing(12);
  // Titles and alignments sit in one table because the item rows reuse the alignments by column
  // index. A new column needs an entry here, one in `cells`, and the bound 6 raised in both loops.
  const struct {
    const char* title;
    Qt::Alignment align;
  } kHeader[] = {{"Código", Qt::AlignLeft},  {"Descripción", Qt::AlignLeft}, {"Cant.", Qt::AlignHCenter},
                 {"P. Unit", Qt::AlignRight}, {"Desc.", Qt::AlignRight},       {"Total", Qt::AlignRight}};
  for (int column = 0; column < 6; ++column) {
    grid->addWidget(Label(QString::fromUtf8(kHeader[column].title), table, true, kHeader[column].align), 0, column);
  }
  // Row 0 holds the titles, so the first item goes to row 1. Without items the table shows the
  // titles alone.
  int row = 1;
  for (const domain::TransactionItem& item : tx.Items) {
    // The order of these cells must follow the titles. A missing product code becomes a dash, and
    // a quantity of 1.5 reads "1.50".
    const QString cells[] = {item.ProductCode.empty() ? QStringLiteral("-") : Text(item.ProductCode),
                             Text(item.Description),
                             QString::asprintf("%.2f", item.Quantity),
                             Money(item.UnitPrice),
                             Money(item.Discount),
                             Money(item.Subtotal)};
    // Figures line up under their headers.
    for (int column = 0; column < 6; ++column) {
      grid->addWidget(Label(cells[column], table, false, kHeader[column].align), row, column);
    }
    ++row;
  }
  // Spare width goes to the description, and the figure columns stay as narrow as their contents.
  grid->setColumnStretch(1, 1);
  return table;
}

QWidget* ReimbursementSection(const domain::Transaction& tx, QWidget* parent) {
  auto* section = new QWidget(parent);
  section->setObjectName(QStringLiteral("voucherReimbursements"));
  auto* grid = new QGridLayout(section);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setHorizontalSpacing(12);
  // The title spans all four columns of row 0 and the column headers take row 1, which is why the
  // documents start at row 2.
  grid->addWidget(Label(QStringLiteral("Facturas de Proveedores (Reembolso)"), section, true), 0, 0, 1, 4);
  grid->addWidget(Label(QStringLiteral("RUC Prov."), section, true), 1, 0);
  grid->addWidget(Label(QStringLiteral("Nro. Factura"), section, true), 1, 1);
  grid->addWidget(Label(QStringLiteral("Fecha"), section, true, Qt::AlignHCenter), 1, 2);
  grid->addWidget(Label(QStringLiteral("Total"), section, true, Qt::AlignRight), 1, 3);
  int row = 2;
  for (const domain::Reimbursement& doc : tx.Reimbursements) {
    grid->addWidget(Label(Text(doc.ProviderIDNumber), section), row, 0);
    // The three parts are joined as stored, without padding: "001", "002" and "000000045" give
    // "001-002-000000045".
    grid->addWidget(
        Label(QStringLiteral("%1-%2-%3").arg(Text(doc.DocEstab), Text(doc.DocPtoEmi), Text(doc.DocSecuencial)), section),
        row, 1);
    grid->addWidget(Label(Text(doc.IssueDate.ToLatin()), section, false, Qt::AlignHCenter), row, 2);
    grid->addWidget(Label(Money(doc.Total), section, false, Qt::AlignRight), row, 3);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  return section;
}

QWidget* TotalsForm(const domain::Transaction& tx, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("voucherTotals"));
  QFormLayout* form = NewForm();
  // Replaces the growing policy set by NewForm. Fields stretched over the whole width would push
  // the right-aligned amounts far from their labels.
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  box->setLayout(form);
  // Amounts right-aligned in a column of their own, so the cents line up.
  auto add = [&](const QString& label, double amount, bool bold = false) {
    QLabel* value = Label(Money(amount), box, bold, Qt::AlignRight);
    // Fields keep their own size here, so a shared minimum gives short and long amounts the same
    // right edge, as long as none needs more than 110 pixels.
    value->setMinimumWidth(110);
    form->addRow(Label(label, box, bold), value);
  };
  // The total discount is summed from the lines: 1.50 and 0.25 give 1.75, and no lines give zero.
  // The seed must stay 0.0, since std::accumulate takes its running type from it and an int 0
  // would cut the cents after each line, ending at 1.
  const double discount = std::accumulate(tx.Items.begin(), tx.Items.end(), 0.0,
                                          [](double sum, const domain::TransactionItem& item) { return sum + item.Discount; });
  add(QStringLiteral("Subtotal 15%"), tx.Subtotal15);
  add(QStringLiteral("Subtotal 0%"), tx.Subtotal0);
  add(QStringLiteral("Descuento Total"), discount);
  // Reimbursements and tip appear only when positive; the other totals are shown even at zero.
  if (tx.TotalReimbursementBase > 0) add(QStringLiteral("Reembolsos (Base)"), tx.TotalReimbursementBase);
  if (tx.TipAmount > 0) add(QStringLiteral("Propina"), tx.TipAmount);
  add(QStringLiteral("IVA (15%)"), tx.TaxAmount);
  add(QStringLiteral("TOTAL A PAGAR"), tx.Amount, true);
  return box;
}

}  // namespace

// Rounds to two decimals without grouping thousands: 1234.5 becomes "$1234.50".
QString Money(double amount) { return QString::asprintf("$%.2f", amount); }

QWidget* BuildVoucherBody(const domain::Transaction& tx) {
  auto* body = new QWidget();
  auto* box = new QVBoxLayout(body);
  box->setContentsMargins(12, 8, 12, 8);
  box->setSpacing(8);
  box->addWidget(HeaderForm(tx, body));
  auto* description = new QPlainTextEdit(Text(tx.Description), body);
  description->setObjectName(QStringLiteral("voucherDescription"));
  description->setEnabled(false);
  description->setFixedHeight(64);
  box->addWidget(description);
  box->addWidget(Separator(body));
  auto* items_title = Label(QStringLiteral("Detalle de Ítems"), body);
  QFont italic = items_title->font();
  italic.setItalic(true);
  items_title->setFont(italic);
  box->addWidget(items_title);
  box->addWidget(LinesTable(tx, body));
  if (!tx.Reimbursements.empty()) {
    box->addWidget(Separator(body));
    box->addWidget(ReimbursementSection(tx, body));
  }
  box->addWidget(Separator(body));
  box->addWidget(TotalsForm(tx, body));
  // Takes up the spare height at the bottom, so the sections stay together at the top.
  box->addStretch(1);
  return body;
}

QWidget* BuildReceiptBlock(const domain::Transaction& tx, QWidget* actions) {
  // Nothing is allocated before this check, and null is returned only when `actions` is null too,
  // so a widget passed in is never left without an owner.
  if (!tx.ElectronicReceipt && actions == nullptr) return nullptr;
  auto* block = new QWidget();
  block->setObjectName(QStringLiteral("receiptBlock"));
  auto* box = new QVBoxLayout(block);
  box->setContentsMargins(12, 8, 12, 4);
  if (tx.ElectronicReceipt) {
    const domain::ElectronicReceipt& receipt = *tx.ElectronicReceipt;
    QFormLayout* form = NewForm();
    auto* status = Label(Text(receipt.SRIStatus), block, true);
    status->setObjectName(QStringLiteral("receiptStatus"));
    form->addRow(QStringLiteral("Estado SRI:"), status);
    // A receipt without a key has no key row, instead of an empty field.
    if (!receipt.AccessKey.empty()) {
      auto* key = new QLineEdit(Text(receipt.AccessKey), block);
      key->setObjectName(QStringLiteral("receiptAccessKey"));
      key->setEnabled(false);
      form->addRow(QStringLiteral("Clave de Acceso:"), key);
    }
    // Why the authority refused it, which is what the user corrects before re-emitting.
    if (IsRefused(receipt.SRIStatus) && !receipt.SRIMessage.empty()) {
      auto* message = Label(Text(receipt.SRIMessage), block);
      message->setObjectName(QStringLiteral("receiptMessage"));
      message->setWordWrap(true);
      message->setTextInteractionFlags(Qt::TextSelectableByMouse);
      form->addRow(QStringLiteral("Mensaje SRI:"), message);
    }
    // A held invoice stays where it is until the person looks at it.
    if (const auto held = HeldInvoiceOf(tx); held != domain::InvoiceBar::kNone && domain::IsInFlight(receipt.SRIStatus)) {
      // The reason is shown only while the receipt is in flight; with any other status the row is
      // left out even if the invoice counts as held.
      auto* reason = Label(Text(domain::HeldInvoiceReason(held)), block);
      reason->setObjectName(QStringLiteral("receiptHeldReason"));
      reason->setWordWrap(true);
      form->addRow(QStringLiteral("Aviso:"), reason);
    }
    if (receipt.AuthorizationDate) {
      auto* date = Label(Text(base::FormatLocal(*receipt.AuthorizationDate, "%d/%m/%Y %H:%M:%S")), block);
      date->setObjectName(QStringLiteral("receiptAuthorizationDate"));
      form->addRow(QStringLiteral("Fecha Autorización:"), date);
    }
    // An authorization of a key the movement no longer holds stands at the authority all the same.
    for (const std::string& key : tx.SetAsideAuthorizedKeys) {
      // One row for each key, so several set-aside authorizations give several notices under the
      // same label.
      auto* notice = Label(Text(domain::SetAsideAuthorizedNotice(key)), block);
      notice->setObjectName(QStringLiteral("receiptSetAsideNotice"));
      notice->setWordWrap(true);
      notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
      form->addRow(QStringLiteral("Aviso:"), notice);
    }
    // Adding the form to the block's layout also gives the block the row captions that addRow
    // created from plain strings.
    box->addLayout(form);
  }
  if (actions != nullptr) {
    // From here the block owns `actions` and deletes it with itself; the caller must not delete it
    // separately or place it elsewhere.
    actions->setParent(block);
    box->addWidget(actions, 0, Qt::AlignHCenter);
  }
  box->addWidget(Separator(block));
  return block;
}

}  // namespace sorlen::ui::components::transaction
