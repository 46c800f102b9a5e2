/*
 * Loads an image file into a cairo surface. The extension alone picks the decoder: PNG goes
 * through cairo's own stream reader, JPEG through stb_image, whose pixels are repacked into
 * cairo's format. Both decoders work on the whole file held in memory, and that buffer is gone
 * when LoadImage returns, so the surface must not point into it.
 */
#include "infrastructure/pdf/image_loader.h"
#include "base/read_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace sorlen::infrastructure::pdf {

namespace {

std::string LowerExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return ext;
}

// Read position in a borrowed string, which must outlive the decoding.
struct PngReader {
  const std::string* bytes;
  std::size_t offset = 0;
};

cairo_status_t ReadPngChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // The offset never passes the size, so the subtraction cannot wrap. A file cut short ends in a
  // read error here rather than a read past the buffer.
  if (reader->bytes->size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes->data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

base::Result<SurfacePtr> DecodePng(const std::string& bytes) {
  PngReader reader{&bytes};
  SurfacePtr surface(cairo_image_surface_create_from_png_stream(&ReadPngChunk, &reader));
  // cairo reports failure through an error surface, not a null pointer, so the status is what has
  // to be tested.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return base::Fail(std::string("invalid PNG image: ") + cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  return surface;
}

base::Result<SurfacePtr> DecodeJpeg(const std::string& bytes) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  // stb_image takes the length as an int, hence the cap.
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 3 asks for RGB whatever the file holds, so a grey JPEG also arrives as three bytes
  // per pixel, which the loop below counts on.
  std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, 3), &stbi_image_free);
  if (!pixels) return base::Fail(std::string("invalid JPEG image: ") + stbi_failure_reason());

  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return base::Fail(std::string("cannot hold JPEG image: ") + cairo_status_to_string(cairo_surface_status(surface.get())));
  }
  // The pixels serve only where the compressed data cannot (raster fallbacks); the PDF
  // takes the JPEG bytes attached below.
  cairo_surface_flush(surface.get());
  unsigned char* rows = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    // Rows are found by cairo's stride, which may include padding, while stb_image packs its rows
    // tightly at width * 3 bytes.
    auto* out = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * stride);
    const stbi_uc* in = pixels.get() + static_cast<std::ptrdiff_t>(y) * width * 3;
    for (int x = 0; x < width; ++x, in += 3) {
      // RGB24 is a 32-bit word with red above green above blue: the bytes 255, 128, 0 become
      // 0xFFFF8000.
      out[x] = 0xFF000000u | (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
    }
  }
  // Direct writes bypass cairo, which has to be told that anything it cached of the surface is
  // stale.
  cairo_surface_mark_dirty(surface.get());

  // The surface needs a copy of its own, since it outlives `bytes`. It comes from malloc to match
  // the std::free that cairo calls when it drops the data.
  auto* copy = static_cast<unsigned char*>(std::malloc(bytes.size()));
  if (copy == nullptr) return base::Fail("out of memory for JPEG image");
  std::memcpy(copy, bytes.data(), bytes.size());
  const cairo_status_t attached =
      cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_JPEG, copy, bytes.size(), &std::free, copy);
  if (attached != CAIRO_STATUS_SUCCESS) {
    // When attaching fails, cairo has not taken the copy over, so it is still ours to free.
    std::free(copy);
    return base::Fail(std::string("cannot attach JPEG data: ") + cairo_status_to_string(attached));
  }
  return surface;
}

}  // namespace

base::Result<SurfacePtr> LoadImage(const std::filesystem::path& path) {
  const std::string ext = LowerExtension(path);
  const bool png = ext == ".png";
  // Checked before reading, so an unsupported type fails without the file being opened.
  if (!png && ext != ".jpg" && ext != ".jpeg") return base::Fail("unsupported image type: " + path.string());
  auto bytes = base::ReadWholeFile(path);
  if (!bytes) return std::unexpected(bytes.error());
  return png ? DecodePng(*bytes) : DecodeJpeg(*bytes);
}

}  // namespace sorlen::infrastructure::pdf
