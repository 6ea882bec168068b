// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The canvas as a palette PNG, through libpng. See png.h.
#include "session/png.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

namespace session {
namespace {

constexpr int kWidth = devices::kCanvasWidth, kHeight = devices::kCanvasHeight;

// A failed write ends the picture through setjmp, without libpng's own
// message: the caller says what went wrong.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

}  // namespace

bool WriteCanvasPng(std::FILE* f, const std::uint8_t* pixels, const std::uint32_t* palette, int scale) {
  // Packed before libpng starts: its error exit must not skip destructors.
  // Two pixels a byte at scale 1, else one, repeated.
  scale = scale < 1 ? 1 : scale;
  const int w = kWidth * scale, h = kHeight * scale;
  const std::size_t stride = scale == 1 ? kWidth / 2 : static_cast<std::size_t>(w);
  std::vector<std::uint8_t> rows(stride * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* src = pixels + y * kWidth;
    std::uint8_t* out = &rows[y * stride];
    if (scale == 1) {
      for (int x = 0; x < kWidth; x += 2) *out++ = static_cast<std::uint8_t>((src[x] & 15) << 4 | (src[x + 1] & 15));
    } else {
      for (int x = 0; x < kWidth; ++x)
        for (int k = 0; k < scale; ++k) *out++ = src[x] & 15;
    }
  }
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
  png_set_IHDR(png, info, w, h, scale == 1 ? 4 : 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 16);
  // Flat colours in long runs: no row filter, and run-length matching, the
  // quickest of zlib's ways, lose little against its slow searches here.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, &rows[static_cast<std::size_t>(y / scale) * stride]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fflush(f) == 0 && std::ferror(f) == 0;
}

}  // namespace session
