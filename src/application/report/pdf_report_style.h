#pragma once

#include <optional>
#include <string>

#include "infrastructure/pdf/row.h"

// Text styles and colours of the PDF reports. Sizes in points, top offsets in millimetres
// from the top of the cell; a style without colour prints black.
namespace sorlen::application::report::pdfstyle {

namespace pdf = infrastructure::pdf;

struct TextStyle {
  double size = 10;
  pdf::FontStyle style = pdf::FontStyle::Regular;
  pdf::Align align = pdf::Align::Left;
  double top = 0;
  std::optional<pdf::Color> color = std::nullopt;
};

inline pdf::Text Styled(std::string value, const TextStyle& s) {
  return pdf::Text{std::move(value),
                   {.size = s.size, .style = s.style, .align = s.align, .top = s.top, .color = s.color}};
}

inline constexpr pdf::Color kGreen{0, 255, 0};
inline constexpr pdf::Color kRed{255, 0, 0};
inline constexpr pdf::Color kWhite{255, 255, 255};
inline constexpr pdf::Color kVoidedTint{255, 220, 220};   // a voided transaction
inline constexpr pdf::Color kVoidingTint{220, 230, 255};  // the transaction that voids another
inline constexpr pdf::Color kStripe{245, 245, 245};       // every second row
inline constexpr pdf::Color kHeaderTint{220, 230, 240};
inline constexpr pdf::Color kDarkGrey{50, 50, 50};
inline constexpr pdf::Color kLightGrey{240, 240, 240};

using pdf::Align;
using pdf::FontStyle;

inline const TextStyle kTitle{14, FontStyle::Bold, Align::Center, 5};
inline const TextStyle kSection{12, FontStyle::Bold, Align::Left, 5};
inline const TextStyle kAccount{10, FontStyle::Italic, Align::Center, 0};
inline const TextStyle kLegendTitle{10, FontStyle::Bold, Align::Left, 1};
inline const TextStyle kLegend{8, FontStyle::Italic, Align::Left, 1};
inline const TextStyle kTableHeader{10, FontStyle::Bold, Align::Center, 2};
inline const TextStyle kTableCell{10, FontStyle::Regular, Align::Center, 2};
inline const TextStyle kBand{10, FontStyle::Bold, Align::Left, 1.5, kWhite};
inline const TextStyle kSummaryLabel{9, FontStyle::Bold, Align::Left, 1};
inline const TextStyle kSummaryValue{9, FontStyle::Regular, Align::Right, 1};
inline const TextStyle kFinalLabel{10, FontStyle::Bold, Align::Left, 2};
inline const TextStyle kFinalValue{10, FontStyle::Bold, Align::Right, 2};
inline const TextStyle kMethodName{8, FontStyle::Regular, Align::Left, 1};
inline const TextStyle kMethodCount{8, FontStyle::Italic, Align::Center, 1};
inline const TextStyle kSignatureLine{10, FontStyle::Regular, Align::Center, 0};
inline const TextStyle kSignatureLabel{8, FontStyle::Bold, Align::Center, 4};
inline const TextStyle kReconciliationLabel{10, FontStyle::Bold, Align::Right, 1};
inline const TextStyle kReconciliationValue{10, FontStyle::Regular, Align::Left, 1};
inline const TextStyle kReconciliationAlert{10, FontStyle::Bold, Align::Left, 1, kRed};

// The table's amount: green for income, red for everything else.
inline TextStyle TableAmount(bool income) {
  TextStyle style = kTableCell;
  style.color = income ? kGreen : kRed;
  return style;
}

}  // namespace sorlen::application::report::pdfstyle
