#pragma once

namespace sorlen::infrastructure::pdf {

// A rectangle on the page in millimetres, from the page's top-left corner.
struct Box {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

}  // namespace sorlen::infrastructure::pdf
