// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The replay tool's animated GIF, read back with giflib's decoder: its
// colours, the rectangle each frame stores, merged and dropped frames, the
// delays and their rounding, and a whole game against the replay's frames.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gif_writer.h"
#include "devices/device.h"
#include "machine/graphics.h"
#include "replay.h"
#include "support/scratch.h"

namespace {

constexpr int kW = devices::kCanvasWidth, kH = devices::kCanvasHeight;
using Pixels = std::vector<std::uint8_t>;

Pixels Black() { return Pixels(std::size_t{kW} * kH, 0); }

// `p` with the rectangle (x, y, w, h) in `colour`.
Pixels With(Pixels p, int x, int y, int w, int h, std::uint8_t colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) p[std::size_t(j) * kW + i] = colour;
  return p;
}

struct Rect {
  int x, y, w, h;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
}

// One GIF frame as a viewer shows it: the whole picture after it is painted.
struct Shown {
  Pixels canvas;  // colour indices, width x height
  Rect stored;
  int delay;      // hundredths
  int startTick;  // hundredths since the animation began
};

struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint32_t> palette;
  bool loops = false;
  std::vector<Shown> frames;
  int totalTicks = 0;
};

Decoded Decode(const std::string& path) {
  Decoded d;
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  if (gif == nullptr) {
    ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(err);
    return d;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "cannot decode " << path << ": " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &err);
    return d;
  }
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  if (gif->SColorMap)
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType c = gif->SColorMap->Colors[i];
      d.palette.push_back(std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue);
    }
  // The loop block stands before the first frame, so the decoder files it with it.
  if (gif->ImageCount > 0) {
    const SavedImage& im = gif->SavedImages[0];
    for (int i = 0; i + 1 < im.ExtensionBlockCount; ++i) {
      const ExtensionBlock &b = im.ExtensionBlocks[i], &count = im.ExtensionBlocks[i + 1];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && count.ByteCount == 3 && count.Bytes[0] == 1)
        d.loops = count.Bytes[1] == 0 && count.Bytes[2] == 0;  // 0: for ever
    }
  }
  Pixels canvas(std::size_t(d.width) * d.height, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& im = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &gcb), GIF_OK) << "frame " << i << " has no delay";
    EXPECT_EQ(gcb.DisposalMode, DISPOSE_DO_NOT);
    EXPECT_EQ(gcb.TransparentColor, NO_TRANSPARENT_COLOR);
    EXPECT_EQ(im.ImageDesc.ColorMap, nullptr) << "one palette for all frames";
    const GifImageDesc& r = im.ImageDesc;
    for (int y = 0; y < r.Height; ++y)
      for (int x = 0; x < r.Width; ++x)
        canvas[std::size_t(r.Top + y) * d.width + r.Left + x] = im.RasterBits[y * r.Width + x];
    d.frames.push_back({canvas, {r.Left, r.Top, r.Width, r.Height}, gcb.DelayTime, d.totalTicks});
    d.totalTicks += gcb.DelayTime;
  }
  DGifCloseFile(gif, &err);
  return d;
}

// A GIF in the test's scratch folder.
struct TempGif {
  explicit TempGif(const char* name) : path((support::ScratchFolder() / (std::string(name) + ".gif")).string()) {}
  operator const std::string&() const { return path; }
  std::string path;
};

TEST(ReplayGif, StoresChangedRectanglesMergesEqualFramesAndKeepsTime) {
  const Pixels a = With(Black(), 10, 20, 3, 2, 15);
  const Pixels b = With(a, 600, 400, 1, 1, 4);
  const Pixels c = With(b, 5, 5, 3, 5, 2);
  const Pixels d = With(c, 100, 100, 20, 20, 9);
  const Pixels e1 = With(d, 100, 120, 20, 20, 9), e2 = With(e1, 100, 140, 20, 20, 9),
               e3 = With(e2, 100, 160, 20, 20, 9);
  const Pixels x = With(e3, 0, 0, 640, 480, 1);
  const Pixels z = With(e3, 639, 479, 1, 1, 14);

  const TempGif path("rectangles");
  replay::GifWriter gif;
  ASSERT_TRUE(gif.Open(path, 1)) << gif.Error();
  const std::pair<const Pixels*, std::uint64_t> frames[] = {
      {&a, 1000}, {&a, 1050},   // the same picture twice: one frame
      {&b, 1100}, {&c, 1103},   // b showed for 3 ms, less than a hundredth: c takes its place
      {&d, 1114},               // c showed from tick 10 to 11
      {&e1, 1128}, {&e2, 1142}, {&e3, 1156},  // 14 ms each: 1, 2 hundredths
      {&x, 1170}, {&e3, 1172},  // a flash of 2 ms, then e3 again: e3 simply goes on
      {&z, 1300},
  };
  for (auto [p, at] : frames) gif.Add(p->data(), at);
  ASSERT_TRUE(gif.Finish(1310)) << gif.Error();
  EXPECT_EQ(gif.FramesAdded(), 11u);
  EXPECT_EQ(gif.PicturesStored(), 7u);

  const Decoded g = Decode(path);
  EXPECT_EQ(g.width, kW);
  EXPECT_EQ(g.height, kH);
  EXPECT_TRUE(g.loops);
  ASSERT_EQ(g.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(g.palette[i], machine::kPalette[i]) << "colour " << i;

  struct Expect {
    const Pixels* picture;
    Rect stored;
    int delay;
  };
  const Expect expect[] = {
      {&a, {0, 0, 640, 480}, 10},  {&c, {5, 5, 596, 396}, 1},     {&d, {100, 100, 20, 20}, 2},
      {&e1, {100, 120, 20, 20}, 1}, {&e2, {100, 140, 20, 20}, 2}, {&e3, {100, 160, 20, 20}, 14},
      {&z, {639, 479, 1, 1}, 200},  // the last picture is held 2 s
  };
  ASSERT_EQ(g.frames.size(), std::size(expect));
  for (std::size_t i = 0; i < std::size(expect); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_TRUE(g.frames[i].canvas == *expect[i].picture);
    EXPECT_EQ(g.frames[i].stored, expect[i].stored);
    EXPECT_EQ(g.frames[i].delay, expect[i].delay);
  }
  // 300 ms from the first frame to the last, then the hold.
  EXPECT_EQ(g.totalTicks, 30 + 200);
  EXPECT_EQ(gif.TotalTicks(), 230u);
}

TEST(ReplayGif, ScaledPixelsAndStillsLongerThanOneFrameCanLast) {
  const Pixels a = With(Black(), 0, 0, 2, 1, 12);
  const Pixels b = With(a, 639, 479, 1, 1, 6);
  const TempGif path("scaled");
  replay::GifWriter gif;
  ASSERT_TRUE(gif.Open(path, 3)) << gif.Error();
  gif.Add(a.data(), 0);
  gif.Add(b.data(), 20);
  // b stays 800 s: more than the 655.35 s one GIF frame can last.
  ASSERT_TRUE(gif.Finish(800'020)) << gif.Error();

  const Decoded g = Decode(path);
  EXPECT_EQ(g.width, 3 * kW);
  EXPECT_EQ(g.height, 3 * kH);
  ASSERT_EQ(g.frames.size(), 3u);
  EXPECT_EQ(g.frames[0].delay, 2);
  EXPECT_EQ(g.frames[1].stored, (Rect{3 * 639, 3 * 479, 3, 3}));
  EXPECT_EQ(g.frames[1].delay, 65535);
  EXPECT_EQ(g.frames[2].stored, (Rect{0, 0, 3, 3})) << "a frame that only keeps time";
  EXPECT_EQ(g.frames[2].delay, 80'000 - 65535);
  for (const auto& [shown, p] : {std::pair{&g.frames[0], &a}, std::pair{&g.frames[2], &b}})
    for (int y = 0; y < 3 * kH; ++y)
      for (int x = 0; x < 3 * kW; ++x)
        ASSERT_EQ(shown->canvas[std::size_t(y) * 3 * kW + x], (*p)[std::size_t(y / 3) * kW + x / 3])
            << x << "," << y;
  // Every pixel of the corner blocks, drawn 3 x 3.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(g.frames[2].canvas[std::size_t(y) * 3 * kW + x], x < 6 ? 12 : 0);
  EXPECT_EQ(g.frames[2].canvas.back(), 6);

  // A still of ten years shows for one day.
  replay::GifWriter still;
  ASSERT_TRUE(still.Open(path, 1, true)) << still.Error();  // over the first, as --force does
  still.Add(a.data(), 0);
  ASSERT_TRUE(still.Finish(10ull * 365 * 24 * 3600'000)) << still.Error();
  EXPECT_EQ(Decode(path).totalTicks, 24 * 3600 * 100);
}

TEST(ReplayGif, CannotBeCreated) {
  replay::GifWriter gif;
  const std::string missing = (support::ScratchFolder() / "no-such-folder" / "x.gif").string();
  EXPECT_FALSE(gif.Open(missing, 1));
  EXPECT_EQ(gif.Error(), "cannot write " + missing + ": No such file or directory");
}

// A whole game: the GIF shows, at each mark's moment, the mark's picture,
// pixel for pixel; and everything between is stored as changes only.
TEST(ReplayGif, AWholeGameMatchesTheReplaysFrames) {
  // The menus at a person's pace; the game starts at 4 s and this time of
  // day gives it the pieces 5, 8, 5, 5: a square of the second pattern.
  const auto parsed = replay::ParseScript(
      "mark title\n"
      "Enter @1500\nmark menu\nEnter @2500\nDown @3000\nDown @3400\nEnter @4000\n"
      "mark falling @4050\n"
      "Left @4100\nSpace *3\n"
      "mark turned @4500\n"
      "Left @14900\nSpace @20000\n"
      "mark square @23996\n"
      "q @25496\nmark score\n"
      "Enter @27500\nmark back\n");
  ASSERT_EQ(parsed.error, "");
  const TempGif path("game");
  replay::GifWriter gif;
  ASSERT_TRUE(gif.Open(path, 1)) << gif.Error();
  std::map<std::string, replay::Frame> marks;
  std::vector<replay::Frame> presented;
  replay::RunOptions options;
  options.timeOfDayMs = 12u * 3600'000u - 4000u + 58u;
  options.onFrame = [&](const replay::Frame& f) {
    presented.push_back(f);
    gif.Add(f.pixels.data(), f.atMs);
  };
  options.onMark = [&](const replay::ScriptMark& m, const replay::Frame& f) { marks[m.name] = f; };
  const auto r = replay::Run(parsed.script, options);
  ASSERT_TRUE(gif.Finish(r.endMs)) << gif.Error();
  ASSERT_FALSE(presented.empty());

  const Decoded g = Decode(path);
  ASSERT_FALSE(g.frames.empty());
  const std::uint64_t first = presented.front().atMs;
  auto tick = [&](std::uint64_t ms) { return int((ms - first + 5) / 10); };
  auto shownAt = [&](int t) -> const Shown* {
    for (const Shown& f : g.frames)
      if (f.startTick <= t && t < f.startTick + f.delay) return &f;
    return nullptr;
  };
  ASSERT_EQ(marks.size(), 7u);
  for (const auto& [name, frame] : marks) {
    SCOPED_TRACE(name);
    const Shown* f = shownAt(tick(frame.atMs));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->canvas == frame.pixels);
  }

  // Merged and stored: successive pictures differ, each stores exactly the
  // rectangle that changed, and the time adds up to the run's.
  EXPECT_LT(g.frames.size(), presented.size());
  for (std::size_t i = 1; i < g.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const Pixels &before = g.frames[i - 1].canvas, &after = g.frames[i].canvas;
    ASSERT_FALSE(before == after);
    Rect changed{kW, kH, 0, 0};
    int right = -1, bottom = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (before[std::size_t(y) * kW + x] != after[std::size_t(y) * kW + x]) {
          changed.x = std::min(changed.x, x);
          changed.y = std::min(changed.y, y);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
    changed.w = right - changed.x + 1;
    changed.h = bottom - changed.y + 1;
    EXPECT_EQ(g.frames[i].stored, changed);
    EXPECT_GE(g.frames[i].delay, 1);
  }
  EXPECT_EQ(g.totalTicks, std::max(tick(r.endMs), g.frames.back().startTick + 200));
}

}  // namespace
