// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Running the whole program from a script, and settling the marks on the
// frames it presents. See replay.h.
#include <functional>
#include <utility>

#include "devices/device.h"
#include "devices/script/device_script.h"
#include "machine/keyboard.h"
#include "session/playback.h"
#include "session/recording.h"
#include "replay.h"
#include "shell/program.h"

namespace replay {
namespace {

constexpr std::size_t kPixels = std::size_t{devices::kCanvasWidth} * devices::kCanvasHeight;

}  // namespace

MarkBook::MarkBook(std::vector<ScriptMark> marks)
    : marks_(std::move(marks)), settled_(marks_.size(), false) {
  last_.pixels.assign(kPixels, 0);
}

void MarkBook::Settle(std::size_t index, const Frame& frame) {
  settled_[index] = true;
  out_.emplace_back(marks_[index], frame);
}

void MarkBook::Presented(const Frame& frame, std::uint64_t keysRead) {
  for (std::size_t i = 0; i < marks_.size(); ++i) {
    if (settled_[i]) continue;
    const ScriptMark& m = marks_[i];
    if (m.atMs) {
      // The screen showed `last_` until this frame replaced it.
      if (frame.atMs > *m.atMs) Settle(i, last_);
    } else if (keysRead == m.keysBefore) {
      Settle(i, frame);
    } else if (keysRead > m.keysBefore) {
      // The next key was read before anything new was presented, so the
      // player saw the screen as it already was.
      Settle(i, last_);
    }
  }
  last_ = frame;
}

void MarkBook::Ended() {
  for (std::size_t i = 0; i < marks_.size(); ++i)
    if (!settled_[i]) Settle(i, last_);
}

std::vector<std::pair<ScriptMark, Frame>> MarkBook::TakeSettled() { return std::exchange(out_, {}); }

namespace {

// Runs the program with the device reset, the marks settled on its frames
// and `keysRead()` telling how many script keys it has read at a present.
RunResult RunWith(std::vector<ScriptMark> marks, const RunOptions& options,
                  const std::function<std::uint64_t()>& keysRead) {
  MarkBook book(std::move(marks));
  auto hand = [&] {
    for (const auto& [mark, frame] : book.TakeSettled())
      if (options.onMark) options.onMark(mark, frame);
  };
  std::uint64_t number = 0;
  devices::script::OnPresent([&](const std::uint8_t* pixels, std::uint64_t atMs) {
    Frame f;
    f.number = ++number;
    f.atMs = atMs;
    if (pixels != nullptr)
      f.pixels.assign(pixels, pixels + kPixels);
    else
      f.pixels.assign(kPixels, 0);  // the text screen is black
    if (options.onFrame) options.onFrame(f);
    book.Presented(f, keysRead());
    hand();
  });

  RunResult r;
  r.exitCode = shell::RunMozaikon();
  book.Ended();
  hand();
  devices::script::OnPresent(nullptr);
  devices::script::FeedKeysFrom(nullptr);
  r.console = devices::script::ConsoleText();
  r.errors = devices::script::ErrorText();
  r.presents = devices::script::PresentCount();
  r.endMs = devices::script::Now();
  return r;
}

}  // namespace

RunResult Run(const Script& s, const RunOptions& options) {
  devices::script::Reset();
  devices::script::SetTimeOfDay(options.timeOfDayMs);
  // The presses go to the device one at a time, as it needs them.
  KeyCursor cursor(s);
  devices::script::FeedKeysFrom([&cursor](std::uint64_t& atMs, machine::KeyPress& key) { return cursor.Next(atMs, key); });
  std::vector<ScriptMark> marks = s.marks;
  marks.insert(marks.end(), options.marks.begin(), options.marks.end());
  // A key counts as read once it has left the keyboard queue.
  return RunWith(std::move(marks), options, [&cursor] {
    const std::uint64_t unread = devices::script::PendingScriptKeys() + static_cast<std::uint64_t>(machine::QueuedKeys());
    return cursor.Given() - unread;
  });
}

RunResult Run(session::Recording recording, const RunOptions& options) {
  devices::script::Reset();
  session::StartPlaying(std::move(recording));
  RunResult r = RunWith(options.marks, options, [] { return std::uint64_t{0}; });
  r.playback = session::FinishPlaying();
  return r;
}

}  // namespace replay
