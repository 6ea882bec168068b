// PNG output of indexed pixels through libpng.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/graphics.h"

namespace gfx {

// Writes the palette-indexed canvas as an 8-bit RGB PNG, enlarging each pixel to a square block
// and handing libpng one row at a time.
bool WritePng(const std::string& path, const std::uint8_t* pixels, int scale) {
  if (scale < 1) scale = 1;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The null tests must come first, since png_jmpbuf dereferences png.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  const int w = kWidth * scale, h = kHeight * scale;
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    // At scale 3, output rows 0 to 2 read canvas row 0, and row 3 moves on to row 1.
    const std::uint8_t* src = pixels + (y / scale) * kWidth;
    for (int x = 0; x < w; ++x) {
      // The mask keeps the index within the 16 palette entries: 17 shows as colour 1.
      const std::uint32_t rgb = kPalette[src[x / scale] & 15];
      row[x * 3 + 0] = static_cast<png_byte>(rgb >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a full disk may show up only here.
  return std::fclose(f) == 0;
}

}  // namespace gfx
