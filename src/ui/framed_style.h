#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

namespace sorlen::ui {

// Fusion, with the edges of fields, frames and check boxes drawn so they stand out: Fusion
// draws them a shade darker than the window, which on the dark theme is as dark as the fields
// themselves, so an empty field or an unchecked box would not show at all. The focused button,
// field, select, check box, list item or table row carries a ring that can be seen in both
// themes; Fusion's own focus marks are faint and appear only after a Tab.
class FramedStyle : public QProxyStyle {
  Q_OBJECT

 public:
  FramedStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  void polish(QWidget* widget) override;
  using QProxyStyle::polish;
};

// The focus ring's colour: at least 3:1 against the window, field, row and button colours of
// the theme whose palette this is.
QColor FocusRingOf(const QPalette& palette);

}  // namespace sorlen::ui
