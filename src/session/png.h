// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The canvas as a PNG that keeps its 16 colours exactly: what a screenshot
// saves.
#pragma once
#include <cstdint>
#include <cstdio>

#include "devices/device.h"

namespace session {

// Writes 640 x 480 indexed pixels (low four bits count) to an open file as a
// 4-bit palette PNG of `palette` (16 entries of 0xRRGGBB), so that every
// pixel is exactly its colour; with `scale` above 1 (at most 8, the replay
// tool's largest), each pixel `scale` x `scale`, as an 8-bit palette PNG.
// False when a write fails (errno says why).
bool WriteCanvasPng(std::FILE* file, const std::uint8_t* pixels, const std::uint32_t* palette, int scale = 1);

}  // namespace session
