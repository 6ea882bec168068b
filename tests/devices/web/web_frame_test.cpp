// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The web page's frames between a present and the canvas: whatever the
// program presents between two waits, the canvas after the wait (only the
// area TakePending returns is put on it) shows the last frame, in its
// palette, exactly.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "devices/web/device_web_frame.h"

namespace {

using devices::Area;
using devices::kCanvasHeight;
using devices::kCanvasWidth;
constexpr int kPixels = kCanvasWidth * kCanvasHeight;

using Palette = std::array<std::uint32_t, 16>;
constexpr Palette kPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// The same with two colours changed, as a palette write makes it.
constexpr Palette kOtherPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0x123456, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0x654321};

// One thing the program does: a frame with `area` filled with `colour`
// (presented with that area changed) in `palette`, the text screen, or a
// wait (the pending frame put on the canvas).
struct Step {
  enum Kind { kFrame, kText, kWait } kind;
  Area area{};
  std::uint8_t colour = 0;
  const Palette* palette = &kPalette;
};

Step Frame(Area a, std::uint8_t colour, const Palette* palette = &kPalette) {
  return {Step::kFrame, a, colour, palette};
}
const Step kTextScreen{Step::kText};
const Step kWait{Step::kWait};

struct FrameCase {
  const char* name;
  std::vector<Step> steps;
};

std::uint32_t Rgba(std::uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// A first frame with a pattern in every colour, so that a palette change
// shows everywhere.
const Step kFirst = Frame({}, 255);

class FrameMerging : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameMerging, TheCanvasShowsTheLastFrameAfterEveryWait) {
  devices::web::PendingFrame pending;
  devices::web::ShownFrame shown;
  std::vector<std::uint8_t> frame(kPixels, 0);
  const Palette* palette = &kPalette;
  bool text = true;  // what the program last presented
  std::vector<std::uint32_t> canvas(kPixels, Rgba(0));
  int wait = 0;
  for (const Step& s : GetParam().steps) {
    if (s.kind == Step::kFrame) {
      for (int y = s.area.top; y < s.area.bottom; ++y)
        for (int x = s.area.left; x < s.area.right; ++x)
          frame[y * kCanvasWidth + x] = s.colour == 255 ? static_cast<std::uint8_t>((x / 8 + y / 8) % 16) : s.colour;
      palette = s.palette;
      text = false;
      pending.Add(frame.data(), palette->data(), s.area);
    } else if (s.kind == Step::kText) {
      text = true;
      pending.Add(nullptr, nullptr, {});
    } else {
      ++wait;
      const Area put = devices::web::TakePending(pending, shown);
      for (int y = put.top; y < put.bottom; ++y)
        for (int x = put.left; x < put.right; ++x) canvas[y * kCanvasWidth + x] = shown.rgba[y * kCanvasWidth + x];
      int wrong = 0, first = -1;
      for (int i = 0; i < kPixels; ++i) {
        const std::uint32_t want = text ? Rgba(0) : Rgba((*palette)[frame[i] & 15]);
        if (canvas[i] != want && wrong++ == 0) first = i;
      }
      EXPECT_EQ(wrong, 0) << "after wait " << wait << ", first wrong pixel (" << first % kCanvasWidth << ", "
                          << first / kCanvasWidth << "); put " << put.left << "," << put.top << " to " << put.right
                          << "," << put.bottom;
    }
  }
}

const FrameCase kFrameCases[] = {
    {"OnePresent", {kFirst, kWait, Frame({300, 100, 340, 140}, 9), kWait}},
    {"TwoPresentsTheSecondAboveAndLeft",
     {kFirst, kWait, Frame({300, 100, 340, 140}, 9), Frame({20, 40, 60, 60}, 12), kWait}},
    {"TwoPresentsTheSecondBelowAndRight",
     {kFirst, kWait, Frame({20, 40, 60, 60}, 12), Frame({300, 100, 340, 140}, 9), kWait}},
    {"ThreePresentsApart",
     {kFirst, kWait, Frame({300, 100, 340, 140}, 9), Frame({0, 0, 8, 8}, 4), Frame({600, 440, 640, 480}, 14), kWait}},
    {"APaletteChange", {kFirst, kWait, Frame({300, 100, 340, 140}, 9, &kOtherPalette), kWait}},
    {"APaletteChangeThenBack",
     {kFirst, kWait, Frame({0, 0, 8, 8}, 6, &kOtherPalette), Frame({8, 8, 16, 16}, 15), kWait}},
    {"TextScreenThenGraphics", {kFirst, kWait, kTextScreen, kWait, Frame({300, 100, 340, 140}, 9), kWait}},
    {"TextScreenThenGraphicsBeforeOneWait", {kFirst, kWait, kTextScreen, Frame({300, 100, 340, 140}, 9), kWait}},
    {"GraphicsThenTextScreenBeforeOneWait", {kFirst, kWait, Frame({300, 100, 340, 140}, 9), kTextScreen, kWait}},
    {"AWaitWithNothingPresented", {kFirst, kWait, kWait, Frame({300, 100, 340, 140}, 9), kWait, kWait}},
};

INSTANTIATE_TEST_SUITE_P(Web, FrameMerging, testing::ValuesIn(kFrameCases),
                         [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

}  // namespace
