#include "ui/components/hoverable_label.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFont>
#include <QHideEvent>

namespace sorlen::ui::components {

HoverableLabel::HoverableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void HoverableLabel::SetTooltip(const QString& text) { tooltip_ = text; }

void HoverableLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  if (tooltip_.isEmpty() || popup_) return;

  // A tool-tip window takes no focus and no activation away from the form under it.
  auto* popup = new QLabel(tooltip_, this, Qt::ToolTip);
  popup->setObjectName(QStringLiteral("hoverPopup"));
  popup->setTextFormat(Qt::PlainText);
  popup->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  QFont italic = popup->font();
  italic.setItalic(true);
  popup->setFont(italic);
  popup->setForegroundRole(QPalette::ToolTipText);
  popup->setBackgroundRole(QPalette::ToolTipBase);
  popup->setAutoFillBackground(true);
  popup->setFrameShape(QFrame::Box);
  popup->setMargin(6);
  popup->adjustSize();
  popup->move(mapToGlobal(QPoint(0, height() + 5)));
  popup->show();
  popup_ = popup;
}

void HoverableLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  ClosePopup();
}

// A dialog closed under a resting pointer sends no leave; its pop-up is a window of its own.
void HoverableLabel::hideEvent(QHideEvent* event) {
  QLabel::hideEvent(event);
  ClosePopup();
}

void HoverableLabel::ClosePopup() {
  if (!popup_) return;
  popup_->hide();
  popup_->deleteLater();
  popup_ = nullptr;
}

}  // namespace sorlen::ui::components
