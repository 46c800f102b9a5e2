/*
 * Has zint encode the text into vector bars, then adds them to a cairo path scaled to the box and
 * fills them in one go. The zint symbol owns the bar list, so it has to live until the last
 * rectangle has been read.
 */
#include "infrastructure/pdf/barcode_painter.h"

#include <zint.h>

#include <memory>
#include <string>

namespace sorlen::infrastructure::pdf {

namespace {

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

}  // namespace

base::Status DrawCode128(cairo_t* cr, std::string_view value, const Box& box) {
  if (value.empty()) return {};
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) return base::Fail("cannot create barcode symbol");
  symbol->symbology = BARCODE_CODE128;
  symbol->input_mode = UNICODE_MODE;
  symbol->show_hrt = 0;  // callers print the digits where their layout wants them
  // The length is passed explicitly because a string_view need not end in a NUL.
  const int code = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(value.data()),
                                                     static_cast<int>(value.size()), 0);
  // Codes below ZINT_ERROR are warnings: a symbol was still produced, and it is drawn.
  if (code >= ZINT_ERROR) return base::Fail(std::string("cannot encode barcode: ") + symbol->errtxt);
  const zint_vector* vector = symbol->vector;
  if (vector == nullptr || vector->width <= 0 || vector->height <= 0) return base::Fail("barcode has no bars");

  // Each axis has its own scale: a symbol 200 units wide in a box of width 50 gives 0.25, so a bar
  // 4 units wide is drawn 1 wide.
  const double sx = box.width / vector->width;
  const double sy = box.height / vector->height;
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const zint_vector_rect* bar = vector->rectangles; bar != nullptr; bar = bar->next) {
    cairo_rectangle(cr, box.x + bar->x * sx, box.y + bar->y * sy, bar->width * sx, bar->height * sy);
  }
  cairo_fill(cr);
  return {};
}

}  // namespace sorlen::infrastructure::pdf
