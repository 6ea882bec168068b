// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Controls of the scripted device, for tests and tools: a virtual clock
// that waits advance at once, keys at virtual times, a settable time of
// day, the captured console and standard error, presented frames, and
// faults on demand (failing entries into graphics mode, failing console).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "devices/device.h"
#include "base/exit_codes.h"

namespace devices::script {

// Back to a fresh device: clock 0, no keys, no faults, console empty,
// time of day 12:00:00.000, no frame callback, no key source.
void Reset();

// The time of day at virtual time 0; it moves on with the virtual clock and
// seeds the random generator.
void SetTimeOfDay(std::uint32_t msSinceMidnight);

// A key that the device hands out once the virtual clock reaches `atMs` (at
// once if that time has passed). Keys keep the order they were given in.
void PushKeyAt(std::uint64_t atMs, devices::KeyPress key);
// A key for the next read: due at the current virtual time.
void PushKey(devices::KeyPress key);
// Shorthands: a character key, and a key without a character (0 + scan).
devices::KeyPress Char(char c);
devices::KeyPress Extended(std::uint8_t scan);

// A source of further keys, asked for the next one whenever every scheduled
// key has been handed out: it sets the key and its time and returns true, or
// returns false when it has none left. Its keys follow the scheduled ones.
using KeySource = std::function<bool(std::uint64_t& atMs, devices::KeyPress& key)>;
void FeedKeysFrom(KeySource source);

// Keys scheduled but not yet handed out (not counting those a source has
// yet to give).
std::size_t PendingScriptKeys();

// The virtual clock, in milliseconds.
std::uint64_t Now();

// From now on (true) waits wake early, as a window's do for an expose or a
// resize: one with a time limit or one for a key still to come moves the
// clock only half the way there and brings back nothing.
void WakeEarly(bool on);

// The next `count` entries into graphics mode fail with `code`.
void FailGraphicsEntries(int count, int code);
// Console writes fail from now on (true) or succeed again (false).
void FailConsoleWrites(bool fail);

// Everything written on the console and on standard error.
const std::string& ConsoleText();
const std::string& ErrorText();

// Called at every present, with the pixels (640 x 480; null for the black
// text screen) and the virtual time.
using FrameSink = std::function<void(const std::uint8_t* pixels, std::uint64_t atMs)>;
void OnPresent(FrameSink sink);
std::uint64_t PresentCount();
// The part of the canvas the last present said it changed.
devices::Area LastPresentArea();

// How many entries into graphics mode reached the device successfully.
int DisplayOpens();

// A wait with no time limit and no key left to hand out means the script
// has run out: the device answers it with a stop event carrying
// base::kScriptEnded. A run whose virtual clock stands still through this many waits in a row,
// with keys still to come, spins without ever reaching them (a fall delay of
// 0 polls for keys forever): the device stops it with a stop event carrying
// base::kScriptStuck, after one line on standard error.
constexpr std::uint64_t kStuckWaits = 1000000;

}  // namespace devices::script
