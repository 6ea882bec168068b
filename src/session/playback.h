// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Playing a recording back: the keyboard's tap hands the program each key
// and time of day at its input point, and keeps the session's pace. What
// the playback does next is one function of the recording, the input point
// and the clock, so each ending is decided in one place.
#pragma once
#include <cstdint>
#include <string>

#include "base/exit_codes.h"
#include "machine/keyboard.h"
#include "session/recording.h"

namespace session {

// How a playback went.
struct Outcome {
  enum Kind : std::uint8_t {
    kWhole,        // played to its end
    kViewerEnded,  // the viewer pressed Escape, closed the window or stopped the program
    kStopped,      // stopped where the recording stops being whole
    kMismatch,     // the game asked for what the recording does not hold there
  };
  Kind kind = kWhole;
  std::string why;     // for kStopped and kMismatch: where and why, one line
  bool ended = false;  // the playback ended the program (not the program itself)
};

// From now on the keyboard takes its keys and the generator its times of
// day from `recording`, each at its input point; the clock starts now. The
// device's own keys do nothing, except Escape, which ends the showing
// (exit code 0) as a close or a stop from the device does (with its code).
// The program ends where the recording does, with its exit code; one that
// is cut short or damaged ends with base::kPlaybackStopped at the
// first input point past its last whole event.
void StartPlaying(Recording recording);

// Ends the playback and says how it went.
Outcome FinishPlaying();

// Back to no playback, the keyboard's tap off when it was the playback's.
void ResetPlayback();

// --- the next thing to do -------------------------------------------------

// A playback's place in its recording.
struct Playback {
  Recording recording;
  std::size_t next = 0;     // the next event to hand out
  std::uint64_t point = 0;  // input points begun so far
  machine::InputPoint kind = machine::InputPoint::kRead;
};

// What the program asks of the playback.
struct Ask {
  enum Kind : std::uint8_t {
    kBegin,      // an input point began (point and kind already set)
    kEvent,      // the keyboard's next event
    kTimeOfDay,  // the generator's seed
    kProgramEnded,  // the program ended by itself
  };
  static constexpr std::uint64_t kNoLimit = UINT64_MAX;
  Kind kind = kBegin;
  bool show = false;                // kEvent: a wait that shows the canvas first
  std::uint64_t untilUs = kNoLimit;  // kEvent: the wait's end on the session's clock
  bool waited = false;              // kEvent: the device was waited on once already
};

// The answer: hand a key or a time of day, wait, go on, or end. A kEnd for
// kProgramEnded says how the playback went (its outcome not `ended`).
struct Step {
  enum Kind : std::uint8_t {
    kKey,        // hand `key` now
    kTimeOfDay,  // hand `value` now
    kWaitUntil,  // wait on the device until `atUs` (session clock), then ask again
    kWaitOnce,   // wait on the device once, at most until `atUs`, then ask again having waited
    kGoOn,       // nothing of the recording here: the program goes on
    kEnd,        // end the program with `exitCode`, as `outcome` says
  };
  Kind kind = kGoOn;
  devices::KeyPress key;
  std::uint32_t value = 0;
  std::uint64_t atUs = 0;
  bool show = false;  // the waits, kEnd: show the canvas first
  int exitCode = 0;
  Outcome outcome;
};

// The next thing to do for `ask` at session time `nowUs`; moves past the
// events it hands out or waits for.
Step NextStep(Playback& p, const Ask& ask, std::uint64_t nowUs);

}  // namespace session
