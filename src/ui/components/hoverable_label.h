#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

class QEnterEvent;
class QEvent;
class QHideEvent;

namespace sorlen::ui::components {

// A label that explains itself: while the pointer rests on it, its tooltip text shows
// in italics in a small pop-up just below it, at once and without following the pointer.
class HoverableLabel : public QLabel {
  Q_OBJECT

 public:
  // The tooltip starts empty, and an empty tooltip shows no pop-up.
  explicit HoverableLabel(const QString& text, QWidget* parent = nullptr);

  // Takes effect on the next entry of the pointer; a pop-up already shown keeps its text.
  void SetTooltip(const QString& text);
  QString Tooltip() const { return tooltip_; }

  // The pop-up while it is shown.
  QWidget* Popup() const { return popup_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ClosePopup();

  QString tooltip_;
  QPointer<QLabel> popup_;
};

}  // namespace sorlen::ui::components
