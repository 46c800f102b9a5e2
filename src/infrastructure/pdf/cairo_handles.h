/*
 * Gives cairo and Pango objects unique_ptr owners through one stateless deleter, whose overloads
 * pick the release call by pointer type. A pointer put into an owner must bring its own reference,
 * since the deleter gives one back.
 */
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <memory>

namespace sorlen::infrastructure::pdf {

// Owners of the C objects the renderer holds, so every exit path releases them.
struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  // Drops one reference only: a surface that a cairo_t still draws on outlives its SurfacePtr.
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
  void operator()(PangoContext* context) const { g_object_unref(context); }
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
  // Also frees the item and the glyph string inside the run.
  void operator()(PangoGlyphItem* run) const { pango_glyph_item_free(run); }
};

using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using FontPtr = std::unique_ptr<PangoFontDescription, CairoDeleter>;
using PangoContextPtr = std::unique_ptr<PangoContext, CairoDeleter>;
using PangoLayoutPtr = std::unique_ptr<PangoLayout, CairoDeleter>;
using GlyphItemPtr = std::unique_ptr<PangoGlyphItem, CairoDeleter>;

}  // namespace sorlen::infrastructure::pdf
