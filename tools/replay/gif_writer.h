// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Animated GIF of the presented frames, written as the run goes: the exact
// 16 colours, each frame for as long as the screen showed it, equal
// successive frames merged into one, and for each frame only the rectangle
// that changed since the one before it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

namespace replay {

class GifWriter {
 public:
  // GIF delays count hundredths of a second. The boundaries between pictures
  // are the presents' times rounded to them, so the rounding never adds up
  // over a long run; a frame that rounds to no time at all is left out (the
  // next one covers it).
  static constexpr std::uint64_t kMsPerTick = 10;
  // The last picture stays at least this long (2 s), so the animation does
  // not start over the moment it has reached it.
  static constexpr std::uint64_t kLastHoldTicks = 200;
  // One GIF frame shows for at most 65535 hundredths; a longer still screen
  // goes on in frames that change nothing but a pixel for itself.
  static constexpr std::uint64_t kMostTicks = 65535;
  // A picture shows for a day at most: a script's key a century later would
  // otherwise ask for millions of such frames.
  static constexpr std::uint64_t kLongestTicks = 24 * 3600 * 100;

  GifWriter() = default;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter();

  // Creates `path`, each canvas pixel drawn as `scale` x `scale`; an
  // existing file only when `replace`, and never through a symbolic link.
  // False, with Error() saying why, when it cannot be created.
  bool Open(const std::string& path, int scale, bool replace = false);
  // A frame the screen showed from virtual time `atMs` on (640 x 480 colour
  // indices). Times never go back.
  void Add(const std::uint8_t* pixels, std::uint64_t atMs);
  // The run ended at `endMs`: writes what is left and closes the file.
  // False, with Error() saying why, when any write failed.
  bool Finish(std::uint64_t endMs);

  const std::string& Error() const { return error_; }
  std::uint64_t FramesAdded() const { return added_; }
  std::uint64_t PicturesStored() const { return stored_; }  // GIF frames written
  std::uint64_t Bytes() const { return bytes_; }
  std::uint64_t TotalTicks() const { return writtenTicks_; }

 private:
  struct Picture {
    std::vector<std::uint8_t> pixels;
    std::uint64_t startTick = 0;
  };
  static int Write(GifFileType* gif, const unsigned char* bytes, int length);
  std::uint64_t TickAt(std::uint64_t atMs) const;
  void Store(const Picture& p, std::uint64_t ticks);  // with its change rectangle
  void PutFrame(int x, int y, int w, int h, const std::uint8_t* pixels, std::uint64_t ticks);
  void Fail(const std::string& what, int gifError);
  void Close();

  GifFileType* gif_ = nullptr;
  std::FILE* file_ = nullptr;
  std::string path_;
  int scale_ = 1;
  std::string error_;
  bool failed_ = false;

  // The picture the viewer shows now (what was last stored), the one before
  // the current one (settled, but written only once it is sure not to go on
  // in the current one), and the current one (its pixels may still change
  // within its first hundredth).
  std::vector<std::uint8_t> shown_;
  bool haveShown_ = false;
  Picture previous_, current_;
  bool havePrevious_ = false, haveCurrent_ = false;
  std::uint64_t firstMs_ = 0;

  std::uint64_t added_ = 0, stored_ = 0, bytes_ = 0, writtenTicks_ = 0;
  std::vector<std::uint8_t> line_;
};

}  // namespace replay
