// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Recordings: what decides a session, written as it is played and played
// back so that the program takes every key at the same input point as then.
// An input point is one look of the keyboard for keys: a blocking key read,
// a poll for a waiting key, or one whole delay. The program meets the same
// points in the same order with any device for the same keys, while the
// device's own waits may wake more or less often (a window wakes for an
// expose), so points, not waits, tie each key to its moment. The only other
// input that decides a game is the time of day that seeds the pieces.
//
// The file is plain text, one event a line, each written and handed to the
// system as it happens, so a session ended by a crash leaves every line
// before it whole:
//   mozaikon-recording 1
//   time-of-day POINT @MS VALUE   the time of day read (ms since midnight)
//   key POINT @MS CODE [SCAN]     a key taken in at input point POINT
//   time POINT @MS                a delay began (every delay)
//   end POINT @MS EXITCODE        the program ended (last line)
// POINT counts input points from 1 (0: before the first); MS is the time in
// milliseconds since the session started. Both never go down. A playback
// takes its time from the recording wherever the session waited for
// something: a blocking read ends when its key came, a delay that took a
// key in lasts until it came, and a delay with a time line starts at that
// time. Between them it runs on the device's clock, which does not count
// the session's drawing and presenting, so the time lines keep it within a
// few milliseconds of the session.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/device.h"

namespace session {

constexpr std::string_view kHeader = "mozaikon-recording 1";
constexpr std::string_view kMagic = "mozaikon-recording";  // the header's first word
// A file larger than this is refused, as a recording and as a replay's key
// script (some two weeks of play at the rate a game records).
constexpr std::size_t kMaxRecordingBytes = std::size_t{64} << 20;
// Points and times a recording may hold: far beyond any session (some
// 31,000 years of milliseconds), and in microseconds still far inside the
// clock's 64 bits.
constexpr std::uint64_t kMaxCount = 1'000'000'000'000'000;

// One event of a recording.
// (The wide fields first: 32 bytes an event, a long recording holds millions.)
struct Event {
  enum Kind : std::uint8_t { kKey, kTimeOfDay, kTime, kEnd };
  std::uint64_t point = 0;
  std::uint64_t atMs = 0;
  std::uint32_t value = 0;  // kTimeOfDay: ms since midnight; kEnd: exit code
  int line = 0;             // its line in the file
  Kind kind = kKey;
  devices::KeyPress key;     // kKey
};

// A recording as read: every whole event up to the first line that is not
// one. `whole` when it ends with its end line and nothing follows it;
// otherwise `problem` says at which line it stops and why.
// A recording read from a file is not held: its events are read again, a
// few at a time, as the playback reaches them (see OpenRecordingFile).
class EventFile;
struct Recording {
  std::vector<Event> events;  // every whole event (none for one read as played)
  bool whole = false;
  int stopLine = 0;     // the first line that is not a whole event (0 when whole)
  std::string problem;  // "line N: why"
  std::size_t count = 0;  // whole events in all
  Event last;             // the last of them (when count > 0)

  // Event `i` (nullptr from `count` on). Reading moves only forward: an
  // event before the last one Forget was given is gone.
  const Event* At(std::size_t i);
  // The events before `i` are no longer wanted.
  void Forget(std::size_t i);
  // The time of the last of the key events from `i` on at input point
  // `point` (event `i` is one); they are looked at, not held.
  std::uint64_t LastKeyMs(std::size_t i, std::uint64_t point);

  std::shared_ptr<EventFile> file;  // set for a recording read as played
  std::deque<Event> window;         // its events read ahead, from `windowStart` on
  std::size_t windowStart = 0;
};

// Whether `text` starts as a recording does (its first word is the magic).
bool LooksLikeRecording(std::string_view text);

// Whether `text` was meant as a recording: its first word is the magic
// with at most two letters wrong, missing or added (no key name comes
// near), or it begins with a NUL byte (a recording cut while it was
// written), so a damaged header is no recording rather than a key script.
bool MeantAsRecording(std::string_view text);

// Reads a recording. False, with the reason in `error`, when it is not one
// at all (no header, or a version this program does not know).
bool ParseRecording(std::string_view text, Recording& out, std::string& error);

// Reads a recording file ("-": standard input) up to kMaxRecordingBytes;
// false, with the reason in `why`, when it cannot be read. A file that does
// not begin as a recording is read only as far as its first word (the
// parse refuses it). A stop signal while the file blocks (a FIFO, a pipe)
// ends the program: run it under machine::RunProgram.
bool ReadRecordingFile(const std::string& path, std::string& text, std::string& why);

// Opens a recording file to be played as it is read, in little memory
// whatever its length: a first reading checks it whole, as ParseRecording
// does (false, with the reason in `why`, as it says), and the playback then
// reads its events again as it reaches them. `regular` is false, and
// nothing is read, when `path` is no regular file (standard input, a pipe):
// such a file is read with ReadRecordingFile and ParseRecording.
// `unreadable`, when given, tells a file that could not be read from one
// that is no recording.
bool OpenRecordingFile(const std::string& path, Recording& out, std::string& why, bool& regular,
                       bool* unreadable = nullptr);

// --- recording -------------------------------------------------------------

// Creates `path` and writes the header; the clock starts now. An existing
// file is refused unless `replace`, and a file another session is recording
// to (each locks its file while it writes) is refused always. False, with
// the reason in `why`.
bool StartRecording(const std::string& path, bool replace, std::string& why);

// Writes the end line with the program's exit code and closes the file.
// A session that ended before its first input point leaves no recording:
// the file is removed when this session made it.
void FinishRecording(int exitCode);

// The end line the session would get if it ended now with `exitCode`. A
// copy of a recording so far ends with it, as a session ended by closing
// the window does, so that it shows every frame up to this moment.
std::string EndLineNow(int exitCode);

// True while recording. A failed write ends the recording (one line on
// standard error), as does a file that another program cut short, removed
// or replaced (looked at after each line); the session goes on.
bool IsRecording();

// Back to no recording: the file closed as it is, the keyboard's tap off.
void ResetRecording();

}  // namespace session
