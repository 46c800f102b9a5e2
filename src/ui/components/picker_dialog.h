#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/components/load_tickets.h"
#include "ui/components/pagination.h"

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace sorlen::ui::components {

// The window of the category and customer pickers: a search entry, a page bar and rows of
// two texts, each with its "Seleccionar" button. It calls no service: the picker that owns
// it loads on `searchSettled` and on the page bar's requests, and answers `rowChosen`.
// From the keyboard: the arrows go from the search entry into the rows, and Enter chooses
// the highlighted row; with none highlighted Enter does nothing, so it never closes the
// picker without a choice. Tab goes from the search row to the page bar, the rows, each row's
// "Seleccionar" and "Cerrar"; Enter on a focused button presses it.
class PickerDialog : public QDialog {
  Q_OBJECT

 public:
  // How long a search text must stand unchanged before it is searched.
  static constexpr int kSearchDelayMs = 300;

  // `text` is the search entry's text as the last opening left it; `headers` names the two
  // text columns and the button column.
  PickerDialog(const QString& title, QSize size, const QString& placeholder, const QString& text,
               const QStringList& headers, Pagination::TotalCount total, Pagination::Loader loader,
               QWidget* parent);

  QLineEdit* SearchEntry() const { return search_; }
  Pagination* Pager() const { return pager_; }
  QTableWidget* Rows() const { return rows_; }
  // Puts a button at the right end of the search row.
  void AddSearchAction(QWidget* action);
  // Replaces the rows and refreshes the page bar.
  void SetRows(const std::vector<std::pair<QString, QString>>& rows);

 signals:
  // A text that stood unchanged for kSearchDelayMs: every change starts its own timer with
  // the text of that moment, and only a timer whose text is still in the entry fires.
  void searchSettled(const QString& text);
  void rowChosen(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseHighlighted();
  // Tab as the window is laid out, the rows' buttons in row order between the rows and "Cerrar".
  void OrderTabs();

  QLineEdit* search_;
  QHBoxLayout* search_row_;
  Pagination* pager_;
  QTableWidget* rows_;
  QPushButton* close_;
};

}  // namespace sorlen::ui::components
