#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace sorlen::ui::components::transaction {

// The rows of a sale's invoice lines as one Tab stop, as the lists of records are: the arrows
// move the current line, which carries the focus ring, and Supr asks to remove it. With no line
// the ring goes round the empty box, so the stop never shows nothing.
class ItemRows : public QWidget {
  Q_OBJECT

 public:
  explicit ItemRows(QWidget* parent = nullptr);

  // Replaces the rows, top to bottom. The current line keeps its position, or becomes the last
  // one when fewer are left.
  void SetRows(const QList<QWidget*>& rows);
  // The position of the current line; -1 when there is none.
  int Current() const { return current_; }

 signals:
  void removeRequested(int position);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetCurrent(int position);

  QVBoxLayout* layout_;
  QList<QWidget*> rows_;
  int current_ = -1;
};

}  // namespace sorlen::ui::components::transaction
