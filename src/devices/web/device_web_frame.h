// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The frames of the web page between a present and the canvas: the
// browser shows nothing before the program yields to it (at its next
// wait), so the frames presented meanwhile are merged into one pending
// frame covering what every one of them changed, and at the wait only that
// part is converted into the canvas's RGBA pixels. Pure code (no browser
// calls), so the tests feed it presents.
#pragma once
#include <array>
#include <cstdint>

#include "devices/device.h"

namespace devices::web {

// The frame on the canvas: its RGBA pixels (little-endian words, opaque)
// and the palette they came from. Not `valid` while the canvas shows
// something else (nothing yet, the text screen, a cleared page).
struct ShownFrame {
  bool valid = false;
  std::array<std::uint32_t, 16> palette{};
  std::array<std::uint32_t, devices::kCanvasWidth * devices::kCanvasHeight> rgba{};
};

// The frames presented since the last wait.
struct PendingFrame {
  bool due = false;
  bool text = false;  // the black text screen
  devices::Area changed;
  std::array<std::uint8_t, devices::kCanvasWidth * devices::kCanvasHeight> pixels{};
  std::array<std::uint32_t, 16> palette{};

  // One more present (devices::Present's arguments).
  void Add(const std::uint8_t* pixels, const std::uint32_t* palette, const devices::Area& changed);
};

// Converts the pending frame's changed part into `shown` (all of it where
// the palette changed or the canvas showed something else) and returns
// the area to put on the canvas, empty when nothing is due.
devices::Area TakePending(PendingFrame& pending, ShownFrame& shown);

}  // namespace devices::web
