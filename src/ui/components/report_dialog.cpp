/*
 * Builds a two-tab dialog that collects a format and, for transactions, a date range, then asks
 * for a path and passes them to the caller's callbacks. `Show` creates the tabs and with them the
 * format selects and date entries, which stay null until then; the two generate methods read those
 * widgets when their buttons are clicked. The path arrives later through a callback, so each
 * request carries its own copy of the format and dates and checks that the dialog still exists.
 * The file name helpers share one date and extension style, so both reports are named alike.
 */
#include "ui/components/report_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/components/importance.h"
#include "ui/components/custom_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/file_prompts.h"

namespace sorlen::ui::components {

namespace {

// Drops the dashes of the ISO form, so 2024-03-05 becomes 20240305 and names of the same kind sort
// by date.
QString Digits(base::Date date) { return QString::fromStdString(date.ToIso()).remove(QLatin1Char('-')); }

// The item text is also the value: the generate methods read it with `currentText` and pass it to
// the callbacks and to `ReportFileExtension`, so rewording an item changes what they receive.
QComboBox* NewFormatSelect(QWidget* parent) {
  auto* select = new QComboBox(parent);
  for (const char* format : kReportFormats) select->addItem(QString::fromLatin1(format));
  select->setCurrentIndex(0);
  return select;
}

QWidget* PaddedNote(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setContentsMargins(8, 8, 8, 8);
  return label;
}

}  // namespace

// The match is exact and case-sensitive: "EXCEL" gives ".xlsx", while "CSV" falls through to
// ".csv".
QString ReportFileExtension(const QString& format) {
  if (format == QStringLiteral("EXCEL")) return QStringLiteral(".xlsx");
  return QStringLiteral(".") + format.toLower();
}

QString DailyReportFileName(base::Date today, const QString& format) {
  return QStringLiteral("cierre_caja_") + Digits(today) + ReportFileExtension(format);
}

// The three-argument `arg` fills all places in one pass, so inserted text is never searched for
// further place marks. With 1 to 15 March 2024 and "PDF" the name is
// reporte_transacciones_20240301_20240315.pdf.
QString TransactionReportFileName(base::Date start, base::Date end, const QString& format) {
  return QStringLiteral("reporte_transacciones_%1_%2%3").arg(Digits(start), Digits(end), ReportFileExtension(format));
}

ReportDialog::ReportDialog(QWidget* parent, std::optional<base::Date> initial_start,
                           std::optional<base::Date> initial_end, TransactionReportFn on_generate_transaction_report,
                           DailyReportFn on_generate_daily_report, IconLookup icons)
    : QDialog(parent),
      parent_window_(parent),
      initial_start_(initial_start),
      initial_end_(initial_end),
      on_generate_transaction_report_(std::move(on_generate_transaction_report)),
      on_generate_daily_report_(std::move(on_generate_daily_report)),
      icons_(std::move(icons)) {
  setObjectName(QStringLiteral("reportDialog"));
}

// Call this before using the widget accessors. Each call builds new tabs and points the widget
// fields at the new controls.
void ReportDialog::Show() {
  auto* tabs = new QTabWidget(this);
  tabs->addTab(CreateDailyReportTab(), Icon(QStringLiteral("history")), QStringLiteral("Reporte Diario (Cierre)"));
  tabs->addTab(CreateTransactionReportTab(), Icon(QStringLiteral("list")),
               QStringLiteral("Reporte de Transacciones"));
  tabs->setCurrentIndex(0);
  SetCustomDialogContent(this, QStringLiteral("Generar Reportes"), tabs, QStringLiteral("Cerrar"));
  resize(500, 450);
  Presenter().Open(this);
}

QWidget* ReportDialog::CreateDailyReportTab() {
  auto* tab = new QWidget(this);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(PaddedNote(
      QStringLiteral("Genera un resumen automático de los movimientos del día de hoy. Ideal para cierres de caja."),
      tab));
  auto* form = new QFormLayout();
  daily_format_ = NewFormatSelect(tab);
  daily_format_->setObjectName(QStringLiteral("dailyFormatSelect"));
  form->addRow(QStringLiteral("Formato"), daily_format_);
  layout->addLayout(form);
  layout->addWidget(new QLabel(tab));
  auto* generate = new QPushButton(Icon(QStringLiteral("confirm")), QStringLiteral("Generar Cierre Diario"), tab);
  generate->setObjectName(QStringLiteral("dailyReportButton"));
  SetImportance(generate, Importance::kHigh);
  connect(generate, &QPushButton::clicked, this, &ReportDialog::GenerateDaily);
  layout->addWidget(generate);
  layout->addStretch(1);
  return tab;
}

QWidget* ReportDialog::CreateTransactionReportTab() {
  auto* tab = new QWidget(this);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(PaddedNote(QStringLiteral("Este reporte incluirá todas las transacciones dentro del rango "
                                              "seleccionado y respetará los filtros de categoría activos en la "
                                              "pantalla principal."),
                               tab));
  // Read once, so the default start and the default end come from the same day even if midnight
  // passes in between.
  const base::Date today = base::Date::Today();
  transaction_format_ = NewFormatSelect(tab);
  transaction_format_->setObjectName(QStringLiteral("transactionFormatSelect"));
  start_ = new LatinDateEntry(tab);
  start_->setObjectName(QStringLiteral("reportStartDate"));
  // `value_or` evaluates its argument even when an initial start was given; day 1 exists in every
  // month, so the dereference holds. On 15 March 2024 the default is 1 March 2024.
  start_->SetDate(initial_start_.value_or(*base::Date::FromYmd(today.Year(), today.Month(), 1)));
  end_ = new LatinDateEntry(tab);
  end_->setObjectName(QStringLiteral("reportEndDate"));
  // The two defaults are filled independently: an initial start after today with no initial end
  // shows a reversed range, which `GenerateTransactions` refuses until it is changed.
  end_->SetDate(initial_end_.value_or(today));
  auto* form = new QFormLayout();
  form->addRow(QStringLiteral("Formato"), transaction_format_);
  form->addRow(QStringLiteral("Fecha Inicio"), start_);
  form->addRow(QStringLiteral("Fecha Fin"), end_);
  layout->addLayout(form);
  layout->addWidget(new QLabel(tab));
  auto* generate = new QPushButton(Icon(QStringLiteral("download")), QStringLiteral("Generar Reporte"), tab);
  generate->setObjectName(QStringLiteral("transactionReportButton"));
  SetImportance(generate, Importance::kHigh);
  connect(generate, &QPushButton::clicked, this, &ReportDialog::GenerateTransactions);
  layout->addWidget(generate);
  layout->addStretch(1);
  return tab;
}

// The day in the proposed name is read at the click, so a dialog left open past midnight proposes
// the new date.
void ReportDialog::GenerateDaily() {
  const QString format = daily_format_->currentText();
  QPointer<ReportDialog> self = this;
  Files().Save(parent_window_, DailyReportFileName(base::Date::Today(), format),
                       [self, format](std::optional<QString> path) {
                         // The path may come after the dialog is gone, may be absent after a
                         // cancel, and the callback may be empty; in each case nothing is
                         // generated.
                         if (self && path && self->on_generate_daily_report_) {
                           self->on_generate_daily_report_(format, *path);
                         }
                       });
}

void ReportDialog::GenerateTransactions() {
  const std::optional<base::Date> start = start_->Date();
  const std::optional<base::Date> end = end_->Date();
  // Must come before the comparison below, which dereferences both dates.
  if (!start || !end) {
    ShowError(parent_window_, QStringLiteral("por favor seleccione un rango de fechas válido"));
    return;
  }
  // Equal dates pass, so a range of a single day is valid.
  if (*start > *end) {
    ShowError(parent_window_, QStringLiteral("la fecha de inicio no puede ser mayor a la fecha fin"));
    return;
  }
  const QString format = transaction_format_->currentText();
  QPointer<ReportDialog> self = this;
  // The dates are copied into the callback, so the report covers the same range as the proposed
  // name even if the entries change before a path is chosen.
  Files().Save(parent_window_, TransactionReportFileName(*start, *end, format),
                       [self, format, first = *start, last = *end](std::optional<QString> path) {
                         if (self && path && self->on_generate_transaction_report_) {
                           self->on_generate_transaction_report_(format, *path, first, last);
                         }
                       });
}

// Calling an empty `std::function` would throw, so without a lookup the tabs and buttons get a
// null icon and show only their text.
QIcon ReportDialog::Icon(const QString& name) const { return icons_ ? icons_(name) : QIcon(); }

}  // namespace sorlen::ui::components
