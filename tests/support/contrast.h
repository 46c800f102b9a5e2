/*
 * Measures how readable one colour is on another, turning each into a luminance and dividing the
 * lighter by the darker.
 */
#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace sorlen::testing {

// WCAG relative luminance and contrast ratio.
inline double Luminance(const QColor& color) {
  auto channel = [](double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

inline double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Argument order does not matter; black on white gives 1.05 / 0.05 = 21, equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace sorlen::testing
