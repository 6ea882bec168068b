// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Fuzzes the recording reader and the playback: every input is read as a
// recording (after its header, when it lacks one) and, when it is one,
// played through the whole program under the scripted device. Whatever the
// file holds, the reader keeps only events in order and the playback ends
// with one of its outcomes, saying why when it stops short (a damaged
// recording may also see the program end by itself first).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devices/script/device_script.h"
#include "game/cells.h"
#include "game/game_state.h"
#include "machine/graphics.h"
#include "machine/runtime.h"
#include "session/playback.h"
#include "session/recording.h"
#include "shell/program.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "recording fuzz: %s\n", what);
  std::abort();
}

}  // namespace

// The tile images are never released, and every run of the program builds
// them anew: a long session would grow by a set of images an input (a
// gigabyte in 72,000 runs) and end as a false out-of-memory. They are the
// same each time, so the first run builds them and later runs get them
// back, with graphics mode entered and left as the building does.
void RealBuildTiles() __asm__("__real__ZN4game10BuildTilesEv");
extern "C" void __wrap__ZN4game10BuildTilesEv() {
  static void* images[game::kPieceCodes + 1];
  static void* blank = nullptr;
  if (blank == nullptr) {
    RealBuildTiles();
    std::copy(std::begin(game::TileImages), std::end(game::TileImages), images);
    blank = game::BlankImage;
    return;
  }
  machine::EnterGraphics();
  if (machine::EntryResult() != 0) machine::EndProgram(1);
  std::copy(std::begin(images), std::end(images), game::TileImages);
  game::BlankImage = blank;
  machine::LeaveGraphics();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!session::LooksLikeRecording(text)) text = std::string(session::kHeader) + "\n" + text;
  session::Recording r;
  std::string error;
  if (!session::ParseRecording(text, r, error)) return 0;
  std::uint64_t point = 0, at = 0;
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    const session::Event& e = r.events[i];
    if (e.point < point || e.atMs < at) Broken("events out of order");
    if (e.kind == session::Event::kEnd && i + 1 != r.events.size()) Broken("an event after the end");
    point = e.point;
    at = e.atMs;
  }
  if (r.whole != r.problem.empty()) Broken("a whole recording with a problem, or the other way round");

  devices::script::Reset();
  session::StartPlaying(r);
  const int code = shell::RunMozaikon();
  const session::Outcome o = session::FinishPlaying();
  const bool stopped = o.kind == session::Outcome::kStopped || o.kind == session::Outcome::kMismatch;
  if (stopped && o.why.empty()) Broken("a playback stopped short without a reason");
  if (stopped && o.ended && code != base::kPlaybackStopped) Broken("a playback stopped short with another exit code");
  if (!stopped && !o.why.empty()) Broken("a reason for a playback that did not stop short");
  return 0;
}
