// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// PNG output for the tools, tests and benchmarks: canvas frames as RGB, or
// plain RGB(A) rows. See png_rgb.h.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "pictures/png_rgb.h"

#include "machine/graphics.h"

namespace pictures {
bool WritePngImage(const std::string& path, const std::uint8_t* bytes, int width, int height,
                   bool alpha) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // A picture that could not be written whole is taken away (a full disk
  // leaves no empty or cut-short file); errno keeps the reason.
  const auto discard = [&path] {
    const int err = errno;
    std::remove(path.c_str());
    errno = err;
    return false;
  };
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return discard();
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
  for (int y = 0; y < height; ++y) png_write_row(png, bytes + y * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 || discard();
}

bool WritePng(const std::string& path, const std::uint8_t* pixels, int scale) {
  if (scale < 1) scale = 1;
  const int w = machine::kWidth * scale, h = machine::kHeight * scale;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = pixels + (y / scale) * machine::kWidth;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t colour = machine::kPalette[src[x / scale] & 15];
      *out++ = static_cast<std::uint8_t>(colour >> 16);
      *out++ = static_cast<std::uint8_t>(colour >> 8);
      *out++ = static_cast<std::uint8_t>(colour);
    }
  }
  return WritePngImage(path, rgb.data(), w, h, false);
}

}  // namespace pictures
