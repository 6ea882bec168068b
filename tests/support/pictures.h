// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Test support: whole-screen pictures as 640 x 480 colour indices, read
// from the canvas or from a PNG file in the 16-colour palette, and their
// comparison pixel for pixel.
#pragma once
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/graphics.h"

namespace support {

using Picture = std::vector<std::uint8_t>;  // 640 x 480 colour indices, row-major

inline Picture Snapshot() { return Picture(machine::Pixels(), machine::Pixels() + machine::kWidth * machine::kHeight); }

// The colour indices of a 640 x 480 PNG whose every pixel is a palette
// colour; empty, with the reason in `why`, when it cannot be read or a pixel
// is no palette colour.
inline Picture ReadPicture(const std::string& path, std::string& why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    why = path + ": " + image.message;
    return {};
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    why = path + ": " + image.message;
    return {};
  }
  if (image.width != machine::kWidth || image.height != machine::kHeight) {
    why = path + " is " + std::to_string(image.width) + " x " + std::to_string(image.height);
    return {};
  }
  Picture pic(rgb.size() / 3);
  for (std::size_t i = 0; i < pic.size(); ++i) {
    const std::uint32_t c = (std::uint32_t{rgb[3 * i]} << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
    int index = 0;
    while (index < 16 && machine::kPalette[index] != c) ++index;
    if (index == 16) {
      why = path + ": pixel (" + std::to_string(i % machine::kWidth) + ", " + std::to_string(i / machine::kWidth) +
            ") is no palette colour";
      return {};
    }
    pic[i] = static_cast<std::uint8_t>(index);
  }
  return pic;
}

// Compares two pictures pixel by pixel, naming the first few differences.
inline ::testing::AssertionResult SamePicture(const Picture& got, const Picture& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " pixels, not " << want.size();
  int bad = 0;
  std::string where;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i]) {
      if (++bad <= 5)
        where += " (" + std::to_string(i % machine::kWidth) + "," + std::to_string(i / machine::kWidth) + "): " +
                 std::to_string(got[i]) + " not " + std::to_string(want[i]) + ";";
    }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " pixels differ:" << where;
}

}  // namespace support
