// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The desktop icon from the tile artwork. See icon.h.
#include "icon.h"

#include <algorithm>

#include "game/cells.h"
#include "game/game_state.h"
#include "game/tiles.h"
#include "machine/graphics.h"
#include "pictures/png_rgb.h"
#include "machine/runtime.h"

namespace icon {

std::vector<std::uint8_t> PatternSquare(int shape) {
  machine::ResetGraphics();
  game::ResetGameState();
  std::vector<std::uint8_t> square(kSquare * kSquare, 0);
  try {
    game::BuildTiles();
    // Paste the four quarters as a finished square lies in the well, then
    // read them back off the canvas.
    machine::EnterGraphics();
    for (int quarter = 1; quarter <= 4; ++quarter) {
      const void* image = game::TileImages[game::PieceCodeOf(shape, quarter)];
      if (image == nullptr) continue;
      machine::PasteImage(game::kCellSize * ((quarter - 1) % 2), game::kCellSize * ((quarter - 1) / 2), image);
    }
    for (int y = 0; y < kSquare; ++y)
      for (int x = 0; x < kSquare; ++x) square[y * kSquare + x] = machine::PixelAt(x, y);
  } catch (const machine::ProgramExit&) {
    // The artwork could not be drawn: the square stays black.
  }
  return square;
}

int Margin(int size) { return size / 12; }

namespace {

// How much of source pixel `i` (unit square [i, i + 1)) the icon pixel
// [o, o + 1) covers, measured in source pixels, for a scale of `scale` icon
// pixels per source pixel and an offset of `margin` icon pixels.
double Overlap(int o, int i, double scale, int margin) {
  const double lo = std::max((o - margin) / scale, static_cast<double>(i));
  const double hi = std::min((o + 1 - margin) / scale, static_cast<double>(i + 1));
  return std::max(0.0, hi - lo);
}

}  // namespace

std::vector<std::uint8_t> ScaleSquare(const std::vector<std::uint8_t>& square, int size) {
  const int margin = Margin(size);
  const double scale = static_cast<double>(size - 2 * margin) / kSquare;
  const double pixelArea = 1.0 / (scale * scale);  // one icon pixel, in source pixels
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (int oy = 0; oy < size; ++oy)
    for (int ox = 0; ox < size; ++ox) {
      double r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < kSquare; ++sy) {
        const double wy = Overlap(oy, sy, scale, margin);
        if (wy == 0) continue;
        for (int sx = 0; sx < kSquare; ++sx) {
          const double w = wy * Overlap(ox, sx, scale, margin);
          if (w == 0) continue;
          const std::uint32_t c = machine::kPalette[square[sy * kSquare + sx] & 15];
          r += w * (c >> 16 & 0xFF), g += w * (c >> 8 & 0xFF), b += w * (c & 0xFF);
          covered += w;
        }
      }
      if (covered == 0) continue;
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(oy) * size + ox) * 4];
      p[0] = static_cast<std::uint8_t>(r / covered + 0.5);
      p[1] = static_cast<std::uint8_t>(g / covered + 0.5);
      p[2] = static_cast<std::uint8_t>(b / covered + 0.5);
      p[3] = static_cast<std::uint8_t>(std::min(255.0, 255.0 * covered / pixelArea + 0.5));
    }
  return rgba;
}

bool WriteRgbaPng(const std::string& path, const std::vector<std::uint8_t>& rgba, int size) {
  return pictures::WritePngImage(path, rgba.data(), size, size, true);
}

}  // namespace icon
