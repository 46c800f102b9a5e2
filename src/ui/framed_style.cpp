#include "ui/framed_style.h"

#include <QStyleFactory>
#include <QStyleOption>

#include "ui/app_theme.h"

namespace sorlen::ui {

namespace {

// The edges: at least 3:1 against the fields' base colour of each theme.
QColor OutlineOf(const QPalette& palette) {
  return VariantOf(palette) == kLightVariant ? QColor(0x78, 0x78, 0x82) : QColor(0x6e, 0x6e, 0x7a);
}

bool DrawsOutline(QStyle::PrimitiveElement element) {
  switch (element) {
    case QStyle::PE_FrameLineEdit:
    case QStyle::PE_Frame:
    case QStyle::PE_IndicatorCheckBox:
    case QStyle::PE_IndicatorRadioButton:
      return true;
    default:
      return false;
  }
}

// Fusion's outline is the window colour darkened by 140%: a window this much lighter gives
// the wanted edge, and nothing else these elements draw reads the window colour.
template <typename Option>
Option WithOutline(const Option& option) {
  Option copy(option);
  copy.palette.setColor(QPalette::Window, OutlineOf(option.palette).lighter(140));
  return copy;
}

template <typename Option, typename Draw>
bool DrawAs(const QStyleOption* option, Draw draw) {
  const auto* typed = qstyleoption_cast<const Option*>(option);
  if (typed == nullptr) return false;
  const Option outlined = WithOutline(*typed);
  draw(&outlined);
  return true;
}

}  // namespace

FramedStyle::FramedStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void FramedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  if (option != nullptr && DrawsOutline(element)) {
    const auto draw = [&](const QStyleOption* outlined) {
      QProxyStyle::drawPrimitive(element, outlined, painter, widget);
    };
    if (DrawAs<QStyleOptionFrame>(option, draw) || DrawAs<QStyleOptionButton>(option, draw)) return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FramedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const {
  if (option != nullptr && control == CC_SpinBox) {
    const auto draw = [&](const QStyleOption* outlined) {
      QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(outlined), painter, widget);
    };
    if (DrawAs<QStyleOptionSpinBox>(option, draw)) return;
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace sorlen::ui
