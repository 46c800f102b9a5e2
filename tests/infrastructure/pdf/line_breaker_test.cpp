/*
 * Feeds BreakAtBlanks texts and widths along with ByteWidth, which measures a byte range of the
 * text, and compares the resulting lines. No font is needed.
 */
#include "infrastructure/pdf/line_breaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorlen::infrastructure::pdf {
namespace {

// One millimetre per byte keeps the expected lines easy to read.
double ByteWidth(std::size_t begin, std::size_t end) { return static_cast<double>(end - begin); }

TEST(LineBreakerTest, WrapsAtBlanksOnly) {
  struct Case {
    const char* text;
    double width;
    std::vector<std::string> want;
  };
  // A line may fill the width exactly: "hola mundo" is 10 bytes and stays whole at 10 but splits
  // at 9. Blanks at a break vanish, those at the ends of a line that fits stay, a word wider than
  // the line is left whole, and empty text still gives one line.
  const Case kCases[] = {
      {"hola mundo", 20, {"hola mundo"}},
      {"hola mundo", 10, {"hola mundo"}},
      {"hola mundo", 9, {"hola", "mundo"}},
      {"uno dos tres cuatro", 8, {"uno dos", "tres", "cuatro"}},
      {"  RESUMEN DE MOVIMIENTOS", 40, {"  RESUMEN DE MOVIMIENTOS"}},
      {"  RESUMEN DE MOVIMIENTOS", 12, {"  RESUMEN DE", "MOVIMIENTOS"}},
      {"Fecha de Cierre: ", 20, {"Fecha de Cierre: "}},
      {"supercalifragilistico es", 5, {"supercalifragilistico", "es"}},
      {"es supercalifragilistico", 5, {"es", "supercalifragilistico"}},
      {"a   b", 1, {"a", "b"}},
      {"abc def   ", 5, {"abc", "def"}},
      {"001-002-000000123", 5, {"001-002-000000123"}},
      {"línea uno\nlínea dos", 30, {"línea uno", "línea dos"}},
      {"", 10, {""}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(BreakAtBlanks(c.text, c.width, ByteWidth), c.want) << '"' << c.text << "\" in " << c.width;
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::pdf
