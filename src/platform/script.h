// Controls of the scripted device, for tests and tools: a virtual clock
// that delays advance at once, keys at virtual times, a settable time of
// day, the captured console, presented frames, and faults on demand.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace script {

// Back to a fresh device: clock 0, no keys, no faults, console empty,
// time of day 12:00:00.000, no frame callback, no key source.
void Reset();

// The time of day at virtual time 0; it moves on with the virtual clock and
// seeds the random generator.
void SetTimeOfDay(std::uint32_t msSinceMidnight);

// A key that reaches the keyboard queue when the virtual clock reaches `atMs`
// (at once if that time has passed). Keys keep the order they were given in.
void PushKeyAt(std::uint64_t atMs, rt::KeyPress key);
// A key for the next read: delivered at the current virtual time.
void PushKey(rt::KeyPress key);
// Shorthands: a character key, and a key without a character (0 + scan).
rt::KeyPress Char(char c);
rt::KeyPress Extended(std::uint8_t scan);

// A source of further keys, asked for the next one whenever every scheduled
// key has been delivered: it sets the key and its time and returns true, or
// returns false when it has none left. Its keys follow the scheduled ones.
using KeySource = std::function<bool(std::uint64_t& atMs, rt::KeyPress& key)>;
void FeedKeysFrom(KeySource source);

// Keys scheduled but not yet delivered to the keyboard queue (not counting
// those a source has yet to give).
std::size_t PendingScriptKeys();

// The virtual clock, in milliseconds.
std::uint64_t Now();

// The next `count` entries into graphics mode fail with `code`.
void FailGraphicsEntries(int count, int code);
// The heap grants at most `bytes` more (SIZE_MAX: no limit).
void SetHeapBudget(std::size_t bytes);
// Console writes fail from now on (true) or succeed again (false).
void FailConsoleWrites(bool fail);

// Everything written on the console and on standard error.
const std::string& ConsoleText();
const std::string& ErrorText();

// Called at every present, with the pixels (640 x 480) and whether graphics
// mode is on (off shows the black text screen).
using FrameSink = std::function<void(const std::uint8_t* pixels, bool graphicsOn, std::uint64_t atMs)>;
void OnPresent(FrameSink sink);
std::uint64_t PresentCount();

// How many entries into graphics mode reached the device successfully.
int DisplayOpens();

// Thrown out of a blocking key read when no key is left to deliver: the
// script has run out. The program entry turns it into kScriptEnded.
constexpr int kScriptEnded = 250;

}  // namespace script
