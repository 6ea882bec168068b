// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// PNG pictures for the tools, tests and benchmarks: canvas frames as RGB in
// the 16-colour palette, scaled, or plain RGB(A) rows.
#pragma once
#include <cstdint>
#include <string>

namespace pictures {

// Writes 640 x 480 indexed pixels (low four bits count) as an RGB PNG in
// the palette, each pixel `scale` x `scale`. False, with errno saying why
// and no file left, when it cannot be written.
bool WritePng(const std::string& path, const std::uint8_t* pixels, int scale = 1);

// Writes 8-bit RGB (or RGBA when `alpha`) rows, top to bottom, as a PNG;
// false as WritePng.
bool WritePngImage(const std::string& path, const std::uint8_t* bytes, int width, int height, bool alpha);

}  // namespace pictures
