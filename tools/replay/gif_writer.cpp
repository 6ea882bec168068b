// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The animated GIF through giflib's encoder. See gif_writer.h.
#include "gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "devices/device.h"
#include "base/files.h"
#include "machine/graphics.h"
#include "pictures/png_rgb.h"

namespace replay {
namespace {

// Streams presented frames into an animated GIF while holding back the newest two pictures,
// because either may still change. Add fills current_, moves it to previous_ once a different
// picture comes at a later tick, and only then sends the older previous_ to Store. Store cuts the
// picture down to where it differs from shown_, and PutFrame encodes that through giflib, whose
// bytes come back through Write into file_. Open has to come first and Finish last, since Finish
// writes the held pictures. The first failure stays in error_, and no frame is encoded after it.
constexpr int kW = devices::kCanvasWidth, kH = devices::kCanvasHeight;
constexpr std::size_t kPixels = std::size_t{kW} * kH;

bool Same(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, kPixels) == 0; }

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The smallest rectangle holding every pixel in which `a` and `b` differ
// (empty when they are the same).
Rect ChangedRect(const std::uint8_t* a, const std::uint8_t* b) {
  auto row = [](const std::uint8_t* p, int y) { return p + std::size_t(y) * kW; };
  int top = 0, bottom = kH - 1;
  while (top < kH && std::memcmp(row(a, top), row(b, top), kW) == 0) ++top;
  // Returning here also bounds the next loop: some row differs, so the search upwards from the
  // bottom stops at it.
  if (top == kH) return {};
  while (std::memcmp(row(a, bottom), row(b, bottom), kW) == 0) --bottom;
  // Both edges only move outwards, so each row is searched just outside what is already covered.
  // With changes at (10,5) and (20,7) alone, row 5 sets both edges to 10, row 7 moves right to 20,
  // and the result is {10, 5, 11, 3}.
  int left = kW, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t *ra = row(a, y), *rb = row(b, y);
    int x = 0;
    while (x < left && ra[x] == rb[x]) ++x;
    left = std::min(left, x);
    x = kW - 1;
    while (x > right && ra[x] == rb[x]) --x;
    right = std::max(right, x);
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// Without Finish the held pictures are not written; this only ends the encoder and closes the
// file.
GifWriter::~GifWriter() { Close(); }

// giflib calls this with the `this` that Open gave to EGifOpen. A short count goes back as it is,
// which giflib takes as a failed write.
int GifWriter::Write(GifFileType* gif, const unsigned char* bytes, int length) {
  auto* self = static_cast<GifWriter*>(gif->UserData);
  const std::size_t n = std::fwrite(bytes, 1, static_cast<std::size_t>(length), self->file_);
  self->bytes_ += n;
  return static_cast<int>(n);
}

// Only the first failure is kept, as later ones, such as those while closing, tend to follow from
// it.
void GifWriter::Fail(const std::string& what, int gifError) {
  if (failed_) return;
  failed_ = true;
  error_ = "cannot write " + base::Printable(path_) + ": " + what;
  if (gifError != 0) error_ += std::string(" (") + GifErrorString(gifError) + ")";
}

bool GifWriter::Open(const std::string& path, int scale, bool replace) {
  path_ = path;
  scale_ = std::max(1, scale);
  std::string why;
  file_ = pictures::OpenPictureFile(path, replace, why);
  if (file_ == nullptr) {
    Fail(why, 0);
    return false;
  }
  int err = 0;
  gif_ = EGifOpen(this, &GifWriter::Write, &err);
  if (gif_ == nullptr) {
    Fail("the encoder did not start", err);
    Close();
    return false;
  }
  // Set before the screen descriptor, because giflib writes the version stamp along with it.
  EGifSetGifVersion(gif_, true);  // delays and looping need GIF89a

  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i].Red = static_cast<GifByteType>(machine::kPalette[i] >> 16);
    colours[i].Green = static_cast<GifByteType>(machine::kPalette[i] >> 8);
    colours[i].Blue = static_cast<GifByteType>(machine::kPalette[i]);
  }
  ColorMapObject* map = GifMakeMapObject(16, colours);
  const bool ok = map != nullptr && EGifPutScreenDesc(gif_, kW * scale_, kH * scale_, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  // Play for ever: the application block that viewers read as a loop count.
  const unsigned char loop[3] = {1, 0, 0};
  if (!ok || EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
      EGifPutExtensionBlock(gif_, 3, loop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK) {
    Fail("the header", gif_->Error);
    Close();
    return false;
  }
  return true;
}

// Rounds to the nearest tick, counted from the first frame: with firstMs_ 1000, 1014 gives 19 / 10
// = 1 and 1015 gives 20 / 10 = 2. `atMs` must not lie before firstMs_, or the unsigned difference
// wraps; the callers clamp it.
std::uint64_t GifWriter::TickAt(std::uint64_t atMs) const {
  return (atMs - firstMs_ + kMsPerTick / 2) / kMsPerTick;
}

void GifWriter::Add(const std::uint8_t* pixels, std::uint64_t atMs) {
  ++added_;
  if (!haveCurrent_) {
    firstMs_ = atMs;
    current_.pixels.assign(pixels, pixels + kPixels);
    current_.startTick = 0;
    haveCurrent_ = true;
    return;
  }
  if (Same(pixels, current_.pixels.data())) return;  // the same picture goes on
  const std::uint64_t tick = TickAt(std::max(atMs, firstMs_));
  if (tick == current_.startTick) {
    // The current picture showed for less than a hundredth: this one takes
    // its place, and where it brings the one before back, that one goes on.
    if (havePrevious_ && Same(pixels, previous_.pixels.data())) {
      // For example A at 0 ms, B at 20 and A again at 23: both later times round to tick 2, so B
      // is dropped and A goes on from tick 0, as if never interrupted.
      current_ = std::move(previous_);
      havePrevious_ = false;
    } else {
      current_.pixels.assign(pixels, pixels + kPixels);
    }
    return;
  }
  // The current picture is settled: it lasts a hundredth or more, and it
  // differs from the pictures on both sides of it.
  if (havePrevious_) Store(previous_, current_.startTick - previous_.startTick);
  // previous_ has to be stored before this overwrites it. The move leaves current_.pixels
  // unspecified, and the assign below fills it anew.
  previous_ = std::move(current_);
  havePrevious_ = true;
  current_.pixels.assign(pixels, pixels + kPixels);
  current_.startTick = tick;
}

bool GifWriter::Finish(std::uint64_t endMs) {
  if (gif_ == nullptr) return false;
  if (!haveCurrent_) {  // nothing was ever presented: the black screen
    current_.pixels.assign(kPixels, 0);
    current_.startTick = 0;
    haveCurrent_ = true;
    firstMs_ = endMs;
  }
  // A last picture from tick 150 in a run ending at tick 160 is held until 350; one ending at tick
  // 500 keeps its real 350 ticks.
  const std::uint64_t end =
      std::max(TickAt(std::max(endMs, firstMs_)), current_.startTick + kLastHoldTicks);
  if (havePrevious_) Store(previous_, current_.startTick - previous_.startTick);
  Store(current_, end - current_.startTick);
  havePrevious_ = haveCurrent_ = false;
  // Closing writes too and may fail, so failed_ is read only afterwards.
  Close();
  return !failed_;
}

void GifWriter::Store(const Picture& p, std::uint64_t ticks) {
  Rect r{0, 0, kW, kH};
  if (haveShown_) r = ChangedRect(shown_.data(), p.pixels.data());
  if (r.w == 0) r = {0, 0, 1, 1};  // cannot happen (neighbours differ), but stays valid
  ticks = std::min(ticks, kLongestTicks);
  // 100000 ticks become a frame of 65535 and a one-pixel frame of 34465. That pixel has the
  // picture's own colour, so the screen stays as it is.
  const std::uint64_t first = std::min(ticks, kMostTicks);
  PutFrame(r.x, r.y, r.w, r.h, p.pixels.data(), first);
  for (std::uint64_t left = ticks - first; left > 0;) {
    const std::uint64_t part = std::min(left, kMostTicks);
    PutFrame(0, 0, 1, 1, p.pixels.data(), part);
    left -= part;
  }
  shown_ = p.pixels;
  haveShown_ = true;
}

void GifWriter::PutFrame(int x, int y, int w, int h, const std::uint8_t* pixels, std::uint64_t ticks) {
  if (failed_ || gif_ == nullptr) return;
  GraphicsControlBlock gcb;
  gcb.DisposalMode = DISPOSE_DO_NOT;  // each frame paints over the picture before it
  gcb.UserInputFlag = false;
  gcb.DelayTime = static_cast<int>(ticks);
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  const int s = scale_;
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK ||
      EGifPutImageDesc(gif_, x * s, y * s, w * s, h * s, false, nullptr) != GIF_OK) {
    Fail("a frame", gif_->Error);
    return;
  }
  line_.resize(static_cast<std::size_t>(w) * s);
  for (int row = y; row < y + h; ++row) {
    const std::uint8_t* src = pixels + std::size_t(row) * kW + x;
    // The mask keeps the index inside the 16-entry colour map. At scale 2 the pixels 1 2 3 become
    // 1 1 2 2 3 3, and the loop below puts that line twice.
    for (int i = 0; i < w * s; ++i) line_[i] = src[i / s] & 15;
    for (int k = 0; k < s; ++k)
      if (EGifPutLine(gif_, line_.data(), w * s) != GIF_OK) {
        Fail("a frame", gif_->Error);
        return;
      }
  }
  // Counts the one-pixel frames of a long hold too, so it may exceed the number of pictures.
  ++stored_;
  writtenTicks_ += ticks;
}

void GifWriter::Close() {
  // The encoder goes first, because its closing bytes still pass through Write into file_. Cleared
  // pointers make a second call do nothing.
  if (gif_ != nullptr) {
    int err = 0;
    if (EGifCloseFile(gif_, &err) != GIF_OK) Fail("the end", err);
    gif_ = nullptr;
  }
  if (file_ != nullptr) {
    if (std::fclose(file_) != 0) Fail(std::strerror(errno), 0);
    file_ = nullptr;
  }
}

}  // namespace replay
