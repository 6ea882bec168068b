// PNG pictures: canvas frames in the 16-colour palette, or plain RGB(A) rows.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace gfx {

// Writes 640 x 480 indexed pixels (low four bits count) as an RGB PNG in
// the palette, each pixel `scale` x `scale`. False when the file cannot be
// written.
bool WritePng(const std::string& path, const std::uint8_t* pixels, int scale = 1);

// Writes 8-bit RGB (or RGBA when `alpha`) rows, top to bottom, as a PNG.
bool WritePngImage(const std::string& path, const std::uint8_t* bytes, int width, int height, bool alpha);

// Writes 640 x 480 indexed pixels (low four bits count) to an open file as a
// 4-bit palette PNG of `palette` (16 entries of 0xRRGGBB), so that every
// pixel is exactly its colour; with `scale` above 1, each pixel `scale` x
// `scale`, as an 8-bit palette PNG. False when a write fails (errno says why).
bool WriteCanvasPng(std::FILE* file, const std::uint8_t* pixels, const std::uint32_t* palette, int scale = 1);

}  // namespace gfx
