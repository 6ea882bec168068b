// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// PNG pictures for the tools, tests and benchmarks: canvas frames as RGB in
// the 16-colour palette, scaled, or plain RGB(A) rows.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace pictures {

// Opens `path` to write a picture into: never through a symbolic link at
// its name, an existing file only when `replace` (and then only a regular
// file, emptied). Null, with the reason in `why`, when it may not be had.
std::FILE* OpenPictureFile(const std::string& path, bool replace, std::string& why);

// Writes the frame as WritePng does into a file opened for it; false when
// any write failed (errno says why). The caller closes the file.
bool WritePngTo(std::FILE* file, const std::uint8_t* pixels, int scale = 1);

// Writes 640 x 480 indexed pixels (low four bits count) as an RGB PNG in
// the palette, each pixel `scale` x `scale`. False, with errno saying why
// and no file left, when it cannot be written.
bool WritePng(const std::string& path, const std::uint8_t* pixels, int scale = 1);

// Writes 8-bit RGB (or RGBA when `alpha`) rows, top to bottom, as a PNG;
// false as WritePng.
bool WritePngImage(const std::string& path, const std::uint8_t* bytes, int width, int height, bool alpha);

}  // namespace pictures
