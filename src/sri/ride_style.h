#pragma once

#include <string>

#include "infrastructure/pdf/row.h"

// Texts and boxes as the RIDE draws them: black "arial" in the given size, boxes with a
// thin black border. Sizes in points, positions in millimetres from the cell's edges.
namespace sorlen::sri {

inline constexpr infrastructure::pdf::FontStyle kRideRegular = infrastructure::pdf::FontStyle::Regular;
inline constexpr infrastructure::pdf::FontStyle kRideBold = infrastructure::pdf::FontStyle::Bold;

inline infrastructure::pdf::CellStyle RideBox() { return {.border = 0.1}; }

inline infrastructure::pdf::Text RideLeft(std::string value, double size, double top, double left,
                                          infrastructure::pdf::FontStyle style = kRideRegular) {
  return {std::move(value),
          {.size = size, .style = style, .align = infrastructure::pdf::Align::Left, .top = top, .left = left}};
}

inline infrastructure::pdf::Text RideRight(std::string value, double size, double top, double right,
                                           infrastructure::pdf::FontStyle style = kRideRegular) {
  return {std::move(value),
          {.size = size, .style = style, .align = infrastructure::pdf::Align::Right, .top = top, .right = right}};
}

inline infrastructure::pdf::Text RideCentre(std::string value, double size, double top,
                                            infrastructure::pdf::FontStyle style = kRideRegular) {
  return {std::move(value), {.size = size, .style = style, .align = infrastructure::pdf::Align::Center, .top = top}};
}

}  // namespace sorlen::sri
