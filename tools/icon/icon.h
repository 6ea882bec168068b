// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The desktop icon, made from the game's own artwork: a shape's complete
// 40 x 40 square, put together from its four tile images the way the well
// shows a finished square, and scaled into square RGBA pictures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace icon {

constexpr int kSquare = 40;  // a shape's pattern square, in canvas pixels

// Builds the tiles afresh on the device it is linked with and returns shape
// `shape`'s square as 40 x 40 colour indices, row-major; black where no tile
// was made.
std::vector<std::uint8_t> PatternSquare(int shape);

// The transparent border around the square in an icon of `size` pixels.
int Margin(int size);

// Scales a 40 x 40 square of colour indices to `size` x `size` RGBA pixels,
// row-major, with a transparent margin: each icon pixel averages the square
// pixels it covers, so no colour is lost or shifted at any size.
std::vector<std::uint8_t> ScaleSquare(const std::vector<std::uint8_t>& square, int size);

// Writes `size` x `size` RGBA pixels as a PNG; false when the file cannot be written.
bool WriteRgbaPng(const std::string& path, const std::vector<std::uint8_t>& rgba, int size);

}  // namespace icon
