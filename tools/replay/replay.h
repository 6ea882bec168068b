// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The replay tool's pieces: a key script (keys by name at virtual times,
// comments, named marks), the book that turns presented frames into the
// pictures the marks ask for, and a whole-program run under the scripted
// device.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard.h"
#include "session/playback.h"
#include "session/recording.h"

namespace replay {

// The bounds a script must keep: a key line types at most kMaxRepeat
// presses, no time lies past kLastTimeMs (some 317,000 years, far inside
// the virtual clock's 64-bit microseconds, with room for a game after it),
// and a mark's name has at most kMaxMarkName characters.
constexpr std::uint64_t kMaxRepeat = 100'000;
constexpr std::uint64_t kLastTimeMs = 10'000'000'000'000'000;
constexpr std::size_t kMaxMarkName = 100;

// A named picture. Without a time it is the first frame presented after the
// program has read every key press written before the mark; with one it is
// the frame on the screen at that virtual time.
struct ScriptMark {
  std::string name;
  std::uint64_t keysBefore = 0;  // key presses, repeats counted in full
  std::optional<std::uint64_t> atMs;
  int line = 0;
};

// A script as read: its text, whose key lines the run reads again as it
// needs their presses (so a script costs little more memory than its
// size), and its marks.
struct Script {
  std::string text;
  std::vector<ScriptMark> marks;
  std::uint64_t presses = 0;  // key presses in all, repeats counted in full
};

// Walks a script's key presses in order, a repeat one press at a time.
class KeyCursor {
 public:
  explicit KeyCursor(const Script& script) : text_(script.text) {}
  // The next press and its time; false when none is left.
  bool Next(std::uint64_t& atMs, machine::KeyPress& press);
  std::uint64_t Given() const { return given_; }  // presses handed out so far

 private:
  std::string_view text_;
  std::size_t pos_ = 0;          // where the next line starts
  std::uint64_t previousMs_ = 0;  // the last press so far
  std::uint64_t left_ = 0;        // presses of the current line still to come
  machine::KeyPress press_;
  std::uint64_t given_ = 0;
};

// The key press for a key name ("Enter", "Down", "F1", "q", ...); nothing
// for an unknown name.
std::optional<machine::KeyPress> KeyByName(std::string_view name);

// Reads a script. On a mistake, `error` says which line and why, and the
// script is empty.
struct ParseResult {
  Script script;
  std::string error;
};
ParseResult ParseScript(std::string text);

// A word from the user for a message: in double quotes, at most about 40
// characters of it, bytes that do not print as \xNN, "..." where it is cut.
std::string Quoted(std::string_view word);

// A mark given on the command line, "NAME@MS": the screen at virtual time
// MS. Nothing, with the reason in `error`, for a bad one.
std::optional<ScriptMark> ParseTimedMark(std::string_view text, std::string& error);

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.mmm" as milliseconds since midnight.
std::optional<std::uint32_t> ParseTimeOfDay(std::string_view text);

// One picture as the screen shows it: 640 x 480 colour indices (all 0 for
// the text screen), the number of the present (from 1; 0 for the black
// screen before the first) and its virtual time.
struct Frame {
  std::vector<std::uint8_t> pixels;
  std::uint64_t number = 0;
  std::uint64_t atMs = 0;
};

// Follows the presented frames and settles each mark on its picture.
class MarkBook {
 public:
  explicit MarkBook(std::vector<ScriptMark> marks);
  // `frame` was presented after the program had read `keysRead` script keys.
  void Presented(const Frame& frame, std::uint64_t keysRead);
  // The program has ended: open marks take the screen as it was left.
  void Ended();
  // Marks settled so far, in the order they settled; each is handed out once.
  std::vector<std::pair<ScriptMark, Frame>> TakeSettled();

 private:
  void Settle(std::size_t index, const Frame& frame);
  std::vector<ScriptMark> marks_;
  std::vector<bool> settled_;
  std::vector<std::pair<ScriptMark, Frame>> out_;
  Frame last_;  // the frame on the screen now (black before the first)
};

// A whole-program run under the scripted device.
struct RunOptions {
  std::uint32_t timeOfDayMs = 12u * 3600u * 1000u;  // a script's (a recording has its own)
  std::vector<ScriptMark> marks;                    // by time, besides a script's own
  // Called for every presented frame (when set) and for every settled mark.
  std::function<void(const Frame&)> onFrame;
  std::function<void(const ScriptMark&, const Frame&)> onMark;
};
struct RunResult {
  int exitCode = 0;
  std::string console;  // what the program wrote on the console
  std::string errors;   // and on standard error
  std::uint64_t presents = 0;
  std::uint64_t endMs = 0;  // the virtual clock at the end
  session::Outcome playback;    // a recording's: how far it played
};
RunResult Run(const Script& script, const RunOptions& options);

// A run of a recording: each recorded key reaches the program at its input
// point, a blocking read ends at its key's recorded time, and the time of
// day is the recorded one, so the frames are those the session showed.
RunResult Run(session::Recording recording, const RunOptions& options);

}  // namespace replay
