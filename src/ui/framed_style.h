#pragma once

#include <QProxyStyle>

namespace sorlen::ui {

// Fusion, with the edges of fields, frames and check boxes drawn so they stand out: Fusion
// draws them a shade darker than the window, which on the dark theme is as dark as the fields
// themselves, so an empty field or an unchecked box would not show at all.
class FramedStyle : public QProxyStyle {
  Q_OBJECT

 public:
  FramedStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
};

}  // namespace sorlen::ui
