// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// PNG output for the tools, tests and benchmarks: canvas frames as RGB, or
// plain RGB(A) rows. See png_rgb.h.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pictures/png_rgb.h"

#include "machine/graphics.h"

namespace pictures {
namespace {

// A failed write ends the picture through setjmp, without libpng's own
// message: the caller says what went wrong.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// Writes the rows into an open file; false when any write failed.
bool WriteRows(std::FILE* f, const std::uint8_t* bytes, int width, int height, bool alpha) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    const int err = errno;
    png_destroy_write_struct(&png, &info);
    errno = err;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
  for (int y = 0; y < height; ++y) png_write_row(png, bytes + y * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fflush(f) == 0 && std::ferror(f) == 0;
}

// The frame's pixels as RGB rows in the palette, each `scale` x `scale`.
std::vector<std::uint8_t> RgbRows(const std::uint8_t* pixels, int scale) {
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
  return rgb;
}

}  // namespace

std::FILE* OpenPictureFile(const std::string& path, bool replace, std::string& why) {
  // Without O_NONBLOCK a FIFO at the name would hold the open.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                        (replace ? 0 : O_EXCL), 0644);
  if (fd < 0) {
    why = errno == EEXIST ? "File exists (--force replaces it)"
          : errno == ELOOP ? "it is a symbolic link, which is not followed"
                           : std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  std::FILE* f = nullptr;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, 0) != 0 || (f = fdopen(fd, "wb")) == nullptr) {
    why = std::strerror(errno);
  }
  if (f == nullptr) close(fd);
  return f;
}

bool WritePngTo(std::FILE* f, const std::uint8_t* pixels, int scale) {
  if (scale < 1) scale = 1;
  return WriteRows(f, RgbRows(pixels, scale).data(), machine::kWidth * scale, machine::kHeight * scale, false);
}

bool WritePngImage(const std::string& path, const std::uint8_t* bytes, int width, int height,
                   bool alpha) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // A picture that could not be written whole is taken away (a full disk
  // leaves no empty or cut-short file); errno keeps the reason.
  bool ok = WriteRows(f, bytes, width, height, alpha);
  int err = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    std::remove(path.c_str());
    errno = err;
  }
  return ok;
}

bool WritePng(const std::string& path, const std::uint8_t* pixels, int scale) {
  if (scale < 1) scale = 1;
  return WritePngImage(path, RgbRows(pixels, scale).data(), machine::kWidth * scale, machine::kHeight * scale, false);
}

}  // namespace pictures
