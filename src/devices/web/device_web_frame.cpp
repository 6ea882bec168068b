// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

#include "devices/web/device_web_frame.h"

#include <algorithm>
#include <cstring>

namespace devices::web {

using devices::kCanvasWidth;

namespace {

devices::Area Union(const devices::Area& a, const devices::Area& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

// Copies only the area's rows, so `pixels` builds up the picture across presents, even after a
// take. The area is not clipped and must lie within the canvas; a null frame leaves pixels and
// palette untouched.
void PendingFrame::Add(const std::uint8_t* framePixels, const std::uint32_t* framePalette,
                       const devices::Area& area) {
  const bool wasText = text;
  // Columns 10 to 20 and then 15 to 40 merge into 10 to 40; after a take the area starts afresh.
  changed = due && !wasText ? Union(changed, area) : area;
  due = true;
  text = framePixels == nullptr;
  if (framePixels == nullptr) return;
  // The canvas may still be black outside this area, so the whole of it must be put.
  if (wasText) changed = devices::Area{};
  for (int y = area.top; y < area.bottom; ++y)
    std::memcpy(&pixels[y * kCanvasWidth + area.left], framePixels + y * kCanvasWidth + area.left,
                static_cast<std::size_t>(area.right - area.left));
  std::copy(framePalette, framePalette + 16, palette.begin());
}

devices::Area TakePending(PendingFrame& pending, ShownFrame& shown) {
  if (!pending.due) return {0, 0, 0, 0};
  pending.due = false;
  if (pending.text) {
    std::fill(shown.rgba.begin(), shown.rgba.end(), 0xFF000000u);
    // Makes the next graphics frame convert in full over the black.
    shown.valid = false;
    return {};
  }
  // The RGBA words have the old palette baked in, so a new one outdates even unchanged pixels.
  const devices::Area a = shown.valid && shown.palette == pending.palette ? pending.changed : devices::Area{};
  // Little-endian RGBA words, opaque.
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t c = pending.palette[i];
    // Swaps red and blue: 0x112233 becomes 0xFF332211, in memory the bytes 11 22 33 FF.
    colours[i] = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  const std::uint8_t* pixels = pending.pixels.data();
  std::uint32_t* out = shown.rgba.data();
  for (int y = a.top; y < a.bottom; ++y)
    for (int i = y * kCanvasWidth + a.left; i < y * kCanvasWidth + a.right; ++i) out[i] = colours[pixels[i] & 15];
  shown.palette = pending.palette;
  shown.valid = true;
  return a;
}

}  // namespace devices::web
