#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "base/date.h"

class QComboBox;
class QWidget;

namespace sorlen::ui::components {

class LatinDateEntry;

// The format texts handed on to the report functions.
inline constexpr const char* kReportFormats[] = {"PDF", "CSV", "EXCEL"};

// ".xlsx" for "EXCEL", otherwise a point and the format in lower case.
QString ReportFileExtension(const QString& format);
// cierre_caja_YYYYMMDD<ext>
QString DailyReportFileName(base::Date today, const QString& format);
// reporte_transacciones_YYYYMMDD_YYYYMMDD<ext>
QString TransactionReportFileName(base::Date start, base::Date end, const QString& format);

// Picks what to write (the daily cash closing or the transactions of a range), the format
// and the file, and hands them to the caller's functions; it writes nothing itself. Several
// reports can be made one after the other: only "Cerrar" closes it.
class ReportDialog : public QDialog {
  Q_OBJECT

 public:
  using TransactionReportFn =
      std::function<void(const QString& format, const QString& path, base::Date start, base::Date end)>;
  using DailyReportFn = std::function<void(const QString& format, const QString& path)>;
  // The bundled icon of a name ("history", "list", "confirm", "download"); null icons are fine.
  using IconLookup = std::function<QIcon(const QString& name)>;

  // `parent` is the window over which this dialog, the file dialogs and the error dialogs
  // open. Absent initial dates give the first day of this month and today. The functions
  // run on the UI thread and must hand their work to a worker.
  ReportDialog(QWidget* parent, std::optional<base::Date> initial_start, std::optional<base::Date> initial_end,
               TransactionReportFn on_generate_transaction_report, DailyReportFn on_generate_daily_report,
               IconLookup icons = {});

  // Builds both tabs, the daily one first, and opens the dialog.
  void Show();

  QComboBox* DailyFormatSelect() const { return daily_format_; }
  QComboBox* TransactionFormatSelect() const { return transaction_format_; }
  LatinDateEntry* StartDateEntry() const { return start_; }
  LatinDateEntry* EndDateEntry() const { return end_; }

 private:
  QWidget* CreateDailyReportTab();
  QWidget* CreateTransactionReportTab();
  void GenerateDaily();
  void GenerateTransactions();
  QIcon Icon(const QString& name) const;

  QPointer<QWidget> parent_window_;
  std::optional<base::Date> initial_start_;
  std::optional<base::Date> initial_end_;
  TransactionReportFn on_generate_transaction_report_;
  DailyReportFn on_generate_daily_report_;
  IconLookup icons_;
  QComboBox* daily_format_ = nullptr;
  QComboBox* transaction_format_ = nullptr;
  LatinDateEntry* start_ = nullptr;
  LatinDateEntry* end_ = nullptr;
};

}  // namespace sorlen::ui::components
