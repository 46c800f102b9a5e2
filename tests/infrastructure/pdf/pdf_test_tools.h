/*
 * Helpers for the PDF tests, which judge a saved document by what other programs make of it.
 * RunTool runs a shell command and returns its output; PageText and PageWords use it to extract
 * text and word boxes, and RenderPage to turn a page into a PNG. Render then loads that PNG with
 * cairo and gives the colour at a point. Positions are in millimetres from the top-left corner,
 * the units in which the tests describe their layouts.
 */
#pragma once

#include <cairo.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>
#include <ostream>
#include <string>

#include "infrastructure/pdf/document_config.h"

namespace sorlen::infrastructure::pdf::pdftest {

// The reports' page: top margin 15 mm, bottom 20 mm, "n / total" below every page.
inline DocumentConfig ReportConfig() {
  return {.margins = {.top = 15, .bottom = 20}, .page_numbers = "{current} / {total}"};
}

// Single quotes keep blanks and other special characters in a path from being split or expanded by
// the shell.
inline std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Standard output of a shell command (poppler and zbar tools).
inline std::string RunTool(const std::string& command) {
  // Error output and exit status are dropped, so a tool that is missing or fails typically yields
  // an empty string, and the caller's check on the text reports it.
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

inline std::string PageText(const std::filesystem::path& pdf, int page) {
  const std::string p = std::to_string(page);
  // Giving the same number for -f and -l limits the output to one page; the closing "-" sends it
  // to standard output.
  return RunTool("pdftotext -layout -enc UTF-8 -f " + p + " -l " + p + " " + Quote(pdf) + " -");
}

// A word as pdftotext places it, in millimetres from the page's top-left corner.
struct Word {
  std::string text;
  double x_min = 0;
  double y_min = 0;
  double x_max = 0;
  double y_max = 0;
};

inline double Attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name + "=\"");
  if (at == std::string::npos) return -1;
  // Skips the name plus the two characters =" to reach the number; from_chars then stops at the
  // closing quote.
  const char* begin = line.data() + at + name.size() + 2;
  double points = -1;
  std::from_chars(begin, line.data() + line.size(), points);
  // Points to millimetres: 72 pt is one inch, so 72 becomes 25.4.
  return points * 25.4 / 72;
}

inline std::vector<Word> PageWords(const std::filesystem::path& pdf, int page) {
  const std::string p = std::to_string(page);
  std::istringstream html(RunTool("pdftotext -bbox -enc UTF-8 -f " + p + " -l " + p + " " + Quote(pdf) + " -"));
  std::vector<Word> words;
  for (std::string line; std::getline(html, line);) {
    const std::size_t open = line.find("<word ");
    // With -bbox each word has a line of its own; the page and document markup around them is
    // skipped.
    if (open == std::string::npos) continue;
    const std::size_t text_start = line.find('>', open) + 1;
    words.push_back({line.substr(text_start, line.find("</word>") - text_start), Attribute(line, "xMin"),
                     Attribute(line, "yMin"), Attribute(line, "xMax"), Attribute(line, "yMax")});
  }
  return words;
}

inline std::optional<Word> FindWord(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words) {
    if (w.text == text) return w;
  }
  return std::nullopt;
}

// Renders one page as PNG beside the PDF ("<stem>-p<page>.png") and returns its path.
inline std::filesystem::path RenderPage(const std::filesystem::path& pdf, int page, int dpi) {
  const std::filesystem::path prefix = pdf.parent_path() / (pdf.stem().string() + "-p" + std::to_string(page));
  const std::string p = std::to_string(page);
  RunTool("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile -f " + p + " -l " + p + " " + Quote(pdf) + " " +
      Quote(prefix));
  // With -singlefile pdftoppm adds just ".png" to the prefix, without a page number. The path is
  // returned even when rendering failed, so callers check Render::Ok().
  return prefix.string() + ".png";
}

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb&) const = default;
};

// Lets a failed comparison print the colours as numbers.
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// A decoded render, read by position in millimetres from the page's top-left corner.
class Render {
 public:
  Render(const std::filesystem::path& png, int dpi)
      : surface_(cairo_image_surface_create_from_png(png.c_str())), dpi_(dpi) {}
  // Cairo returns an error surface rather than null when loading fails, so destroying it and
  // asking its status are valid either way.
  ~Render() { cairo_surface_destroy(surface_); }
  // A copy would destroy the same surface a second time.
  Render(const Render&) = delete;
  Render& operator=(const Render&) = delete;

  bool Ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }

  // Needs Ok() to be true and a point on the page, as the position is not range-checked.
  Rgb At(double x_mm, double y_mm) const {
    // Truncates to the pixel that contains the point: 50 mm at 100 dpi is 196.85, so pixel 196.
    const int x = static_cast<int>(x_mm / 25.4 * dpi_);
    const int y = static_cast<int>(y_mm / 25.4 * dpi_);
    cairo_surface_flush(surface_);
    // The stride is in bytes and may include padding, so the row is found on the byte pointer
    // before it is read as 32-bit pixels.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    // Cairo keeps a pixel as one native 32-bit value with red above green above blue, so shifting
    // works for either byte order.
    return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>(pixel & 0xFF)};
  }

 private:
  cairo_surface_t* surface_;
  int dpi_;
};

}  // namespace sorlen::infrastructure::pdf::pdftest
