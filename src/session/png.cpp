// The canvas as a 4-bit palette PNG, through libpng. See png.h.
#include "session/png.h"

#include <png.h>

#include <cerrno>
#include <vector>

namespace gfx {
namespace {

constexpr int kWidth = device::kCanvasWidth, kHeight = device::kCanvasHeight;

// A failed write ends the picture through setjmp, without libpng's own
// message: the caller says what went wrong.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

}  // namespace

bool WriteCanvasPng(std::FILE* f, const std::uint8_t* pixels, const std::uint32_t* palette) {
  // Packed before libpng starts: its error exit must not skip destructors.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(kWidth / 2) * kHeight);
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = static_cast<std::uint8_t>((pixels[2 * i] & 15) << 4 | (pixels[2 * i + 1] & 15));
  png_color colours[16];
  for (int c = 0; c < 16; ++c)
    colours[c] = {static_cast<png_byte>(palette[c] >> 16), static_cast<png_byte>(palette[c] >> 8),
                  static_cast<png_byte>(palette[c])};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    const int err = errno;
    png_destroy_write_struct(&png, &info);
    errno = err;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kWidth, kHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) png_write_row(png, &rows[static_cast<std::size_t>(y) * (kWidth / 2)]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fflush(f) == 0 && std::ferror(f) == 0;
}

}  // namespace gfx
