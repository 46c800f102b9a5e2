/*
 * Turns laid-out rows into the bytes of a PDF, which cairo streams into a string as it draws.
 * RenderPdf opens the surface, sets the scale to millimetres and walks the body in order, and
 * PageRenderer draws each row and closes a page once the layout moves past it. Body and layout are
 * matched by index, and pages are closed in ascending order, so a row can't return to an earlier
 * page. Drawing errors build up inside cairo and are read after the last page, then again once the
 * surface is finished.
 */
#include "infrastructure/pdf/pdf_renderer.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <optional>

#include "infrastructure/pdf/barcode_painter.h"
#include "infrastructure/pdf/box.h"
#include "infrastructure/pdf/cairo_handles.h"
#include "infrastructure/pdf/image_loader.h"
#include "infrastructure/pdf/text_painter.h"

namespace sorlen::infrastructure::pdf {

namespace {

constexpr const char* kImageError = "could not load image";
constexpr const char* kBarcodeError = "could not draw barcode";

// Cairo calls this from C code, which an exception must not cross, so a failed append becomes a
// status. The surface keeps that status until RenderPdf reads it.
cairo_status_t AppendChunk(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string IntText(int value) {
  char buffer[16];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Holds references to the config and footer and borrows the context, so all three must outlive it.
// It owns the pictures it has loaded.
class PageRenderer {
 public:
  PageRenderer(cairo_t* cr, const DocumentConfig& config, const std::vector<Row>& footer, int page_count)
      : cr_(cr), config_(config), footer_(footer), page_count_(page_count), text_(cr, config.default_font) {}

  void DrawRow(const Row& row, double top) {
    const Margins& m = config_.margins;
    // A content width of 180 mm gives twelfths of 15 mm, so a column of width 4 is 60 mm wide.
    const double twelfth = ContentWidth(m) / kGridColumns;
    if (row.style) DrawStyle(*row.style, {m.left, top, ContentWidth(m), row.height});
    // Every cell's fill and border go down before any content, so a text that runs past
    // its cell is not hidden under its neighbour's background.
    double x = m.left;
    for (const Col& col : row.cols) {
      if (!row.style && col.style) DrawStyle(*col.style, {x, top, twelfth * col.width, row.height});
      x += twelfth * col.width;
    }
    x = m.left;
    for (const Col& col : row.cols) {
      const Box cell{x, top, twelfth * col.width, row.height};
      for (const Component& component : col.components) {
        // The component's type picks the Draw overload at compile time.
        std::visit([&](const auto& c) { Draw(c, cell); }, component);
      }
      x += cell.width;
    }
  }

  // Footer and page number, then the page is done.
  void FinishPage(int page) {
    const Margins& m = config_.margins;
    // The footer is anchored to the bottom margin: on a 297 mm page with a 10 mm margin and 20 mm
    // of footer rows it starts at 267 mm.
    double y = kPageHeightMm - m.bottom - HeightOf(footer_);
    for (const Row& row : footer_) {
      DrawRow(row, y);
      y += row.height;
    }
    if (config_.page_numbers) {
      std::string number = *config_.page_numbers;
      ReplaceAll(number, "{current}", IntText(page));
      ReplaceAll(number, "{total}", IntText(page_count_));
      // A 10 mm margin and a font 4 mm high give a top offset of 3 mm.
      const double font_height = config_.default_font.size * kMmPerPoint;
      // Centred in the bottom margin, across the content width.
      text_.Draw({number, {.align = Align::Center, .top = (m.bottom - font_height) / 2}},
                 {m.left, kPageHeightMm - m.bottom, ContentWidth(m), m.bottom});
    }
    cairo_show_page(cr_);
  }

 private:
  // The fill comes before the border because a stroke is centred on the edge: a later fill would
  // cover its inner half.
  void DrawStyle(const CellStyle& style, const Box& box) {
    if (style.background) {
      const Color c = *style.background;
      cairo_set_source_rgb(cr_, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
      cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
      cairo_fill(cr_);
    }
    if (style.border > 0) {
      cairo_set_source_rgb(cr_, 0, 0, 0);
      cairo_set_line_width(cr_, style.border);
      cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
      cairo_stroke(cr_);
    }
  }

  void Draw(const Text& text, const Box& cell) { text_.Draw(text, cell); }

  void Draw(const Image& image, const Box& cell) {
    cairo_surface_t* surface = CachedImage(image.path);
    if (surface == nullptr) {
      text_.Draw({kImageError, {}}, cell);
      return;
    }
    const double width = cairo_image_surface_get_width(surface);
    const double height = cairo_image_surface_get_height(surface);
    // The tighter side decides. A picture of 400 by 300 pixels in a cell of 60 by 30 mm gets
    // min(0.15, 0.1) = 0.1 mm per pixel, so 40 by 30 mm; at 50 percent it is 20 by 15 mm.
    const double scale = std::min(cell.width / width, cell.height / height) * image.percent / 100;
    // A scale of zero would also put the cairo context into a lasting error state and fail the
    // whole document.
    if (!(scale > 0)) return;  // a row of no height shows no picture
    // The restore brings back millimetres for whatever is drawn next. Translating before scaling
    // keeps the cell's corner in millimetres, while the rectangle below is in pixels.
    cairo_save(cr_);
    cairo_translate(cr_, cell.x, cell.y);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_rectangle(cr_, 0, 0, width, height);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }

  void Draw(const Barcode& barcode, const Box& cell) {
    const double width = cell.width * barcode.percent / 100;
    const Box box{cell.x + barcode.left, cell.y + barcode.top, width, width / 5};
    if (!DrawCode128(cr_, barcode.value, box)) {
      text_.Draw({kBarcodeError, {.top = barcode.top, .left = barcode.left}}, cell);
    }
  }

  // Each file is read once per document, and a picture repeated on every page (a footer's)
  // is embedded once.
  cairo_surface_t* CachedImage(const std::filesystem::path& path) {
    // A failed load is stored as an empty entry, so a bad file is not tried again. The map keeps
    // ownership of the surface returned.
    auto found = images_.find(path);
    if (found == images_.end()) {
      auto loaded = LoadImage(path);
      found = images_.emplace(path, loaded ? std::optional<SurfacePtr>(std::move(*loaded)) : std::nullopt).first;
    }
    return found->second ? found->second->get() : nullptr;
  }

  cairo_t* cr_;
  const DocumentConfig& config_;
  const std::vector<Row>& footer_;
  int page_count_;
  TextPainter text_;
  std::map<std::filesystem::path, std::optional<SurfacePtr>> images_;
};

}  // namespace

base::Result<std::string> RenderPdf(const DocumentConfig& config, const Layout& layout, const std::vector<Row>& body,
                                    const std::vector<Row>& footer) {
  // Declared before the surface so that it is destroyed after it, since the surface writes here
  // through a raw pointer.
  std::string bytes;
  SurfacePtr surface(cairo_pdf_surface_create_for_stream(&AppendChunk, &bytes, kPageWidthMm / kMmPerPoint,
                                                         kPageHeightMm / kMmPerPoint));
  CairoPtr cr(cairo_create(surface.get()));
  cairo_scale(cr.get(), 1 / kMmPerPoint, 1 / kMmPerPoint);  // user units are millimetres from here on
  {
    // Built after the scaling, because the text painter's pango context takes its transformation
    // from the cairo context when it is created.
    PageRenderer pages(cr.get(), config, footer, layout.page_count);
    int page = 1;
    // A row on page 3 while page 1 is open closes pages 1 and 2 first. The loop after the body
    // closes the last page and others up to the page count, even when there are no body rows.
    for (std::size_t i = 0; i < body.size(); ++i) {
      while (layout.rows[i].page > page) pages.FinishPage(page++);
      pages.DrawRow(body[i], layout.rows[i].top);
    }
    while (page <= layout.page_count) pages.FinishPage(page++);
  }
  // Cairo keeps the first error on the context and ignores later drawing, so one check covers all
  // the pages.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    return base::Fail(base::Explain(std::string("cannot draw PDF: ") + cairo_status_to_string(cairo_status(cr.get())),
                                    "no se pudo dibujar el documento PDF"));
  }
  // Finishing writes the end of the PDF through AppendChunk, so the bytes are incomplete before
  // this call and a write error may first show up here.
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return base::Fail(base::Explain(
        std::string("cannot write PDF: ") + cairo_status_to_string(cairo_surface_status(surface.get())),
        "no se pudo terminar el documento PDF"));
  }
  return bytes;
}

}  // namespace sorlen::infrastructure::pdf
