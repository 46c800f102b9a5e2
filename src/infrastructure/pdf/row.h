#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sorlen::infrastructure::pdf {

// Red, green and blue from 0 to 255.
struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Color&) const = default;
};

enum class FontStyle { Regular, Bold, Italic };
enum class Align { Left, Center, Right };

// How a text sits in its column. Sizes in points, offsets in millimetres; a value left
// empty takes the document's default font.
struct TextProps {
  std::optional<double> size = std::nullopt;
  std::optional<FontStyle> style = std::nullopt;
  Align align = Align::Left;
  double top = 0;    // from the top of the row to the top of the first line
  double left = 0;   // from the column's left edge
  double right = 0;  // from the column's right edge
  std::optional<Color> color = std::nullopt;
};

// A text whose first baseline lies one font height below its top offset; it wraps at
// blanks onto further lines one font height apart, drawn past the row when they overflow.
struct Text {
  std::string value = {};
  TextProps props = {};
};

// A PNG or JPEG file (by extension), scaled with its proportions kept to a percentage of
// the largest size that fits the cell, drawn at the cell's top-left corner.
struct Image {
  std::filesystem::path path = {};
  double percent = 100;
};

// Code 128 of a text: percent of the cell's width wide, one fifth as high as wide, at
// offsets in millimetres from the cell's top-left corner. No human-readable line.
struct Barcode {
  std::string value = {};
  double percent = 100;
  double left = 0;
  double top = 0;
};

using Component = std::variant<Text, Image, Barcode>;

// A border all round (line thickness in millimetres, 0 for none) and an optional fill.
struct CellStyle {
  double border = 0;
  std::optional<Color> background = std::nullopt;
};

// A column of `width` twelfths of the content width. Its components are each placed from
// the cell's top-left corner, independently of one another.
struct Col {
  int width = 12;
  std::vector<Component> components = {};
  std::optional<CellStyle> style = std::nullopt;
};

// A row of fixed height in millimetres; it never grows with its content. Without columns
// it is a gap (its own style, if any, is still drawn). A row's style covers the whole row,
// and its columns then draw none of their own.
struct Row {
  double height = 0;
  std::vector<Col> cols = {};
  std::optional<CellStyle> style = std::nullopt;
};

}  // namespace sorlen::infrastructure::pdf
