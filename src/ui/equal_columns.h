#pragma once

#include <QObject>

class QTableView;
class QWidget;

namespace sorlen::ui {

// Shares the width of a table's view equally among its columns, as the view is resized,
// until the person drags a header edge: from then on the columns keep the widths they were
// given, and the table scrolls sideways when they are wider than the view.
class EqualColumns : public QObject {
  Q_OBJECT

 public:
  // Installs itself on `table`, whose child it becomes.
  explicit EqualColumns(QTableView* table);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Share();

  QTableView* table_;
  QWidget* viewport_;
  bool sharing_ = false;
  bool widened_ = false;
};

}  // namespace sorlen::ui
