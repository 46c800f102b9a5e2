#pragma once

#include <filesystem>

#include "base/error.h"
#include "infrastructure/pdf/cairo_handles.h"

namespace sorlen::infrastructure::pdf {

// Reads a PNG or JPEG file, told apart by its extension in any case (.png, .jpg, .jpeg).
// A JPEG keeps its compressed bytes attached, so the PDF embeds the file as it is.
base::Result<SurfacePtr> LoadImage(const std::filesystem::path& path);

}  // namespace sorlen::infrastructure::pdf
