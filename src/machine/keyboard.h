// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The keyboard: a bounded queue of key presses, read one code at a time.
// A key without a character arrives as 0 and then its scan code; the
// second code stays pending until the next read. The keyboard pulls the
// presses from the display device whenever the program reads or waits.
#pragma once
#include <cstdint>

#include "devices/device.h"
#include "base/keys.h"

namespace machine {

using KeyPress = devices::KeyPress;

constexpr int kKeyQueueSize = 16;  // as a PC keyboard buffer: further keys are dropped

// The codes of the keys the game and its menus use.
using base::NamedKey;
constexpr std::uint8_t kScanUp = base::PressOf(NamedKey::kUp).scan;
constexpr std::uint8_t kScanDown = base::PressOf(NamedKey::kDown).scan;
constexpr std::uint8_t kScanLeft = base::PressOf(NamedKey::kLeft).scan;
constexpr std::uint8_t kScanRight = base::PressOf(NamedKey::kRight).scan;
constexpr std::uint8_t kEnter = base::PressOf(NamedKey::kEnter).code;
constexpr std::uint8_t kEscape = base::PressOf(NamedKey::kEscape).code;
constexpr std::uint8_t kSpace = base::PressOf(NamedKey::kSpace).code;

// Reads one key code, blocking (the canvas shown first) until a key is there.
std::uint8_t TakeKeyCode();

// True while a key or an unread second code waits. Reads nothing; takes in
// the device's pending keys without blocking.
bool KeyWaiting();

// The kinds of input point: one look of the keyboard for keys.
enum class InputPoint : std::uint8_t {
  kRead,   // a blocking key read
  kPoll,   // a test for a waiting key
  kDelay,  // one whole delay, however often it wakes
};

// One tap on the keyboard's input, for whatever records or replays a
// session. A null member leaves that part to the keyboard itself.
struct InputTap {
  void (*beginPoint)(InputPoint kind);                            // an input point begins
  devices::Event (*nextEvent)(std::int64_t timeoutUs, bool show);  // in place of the device's wait (show) or look
  void (*keyTaken)(KeyPress key);                                 // a key went into the queue
  std::uint32_t (*timeOfDay)();                                   // in place of the device's time of day
};

// Sets the tap (null: none, and the keyboard talks to the device alone).
// The tap must outlive its use; a reset of the keyboard keeps it.
void SetInputTap(const InputTap* tap);

// The time of day in milliseconds since midnight, through the tap.
std::uint32_t TimeOfDay();

// Starts one delay: the TakeInKeys calls until the next read, poll or delay
// belong to it (one input point of a recording, however often it wakes).
void BeginDelay();

// Waits at most `timeoutUs` (the canvas shown first) for the device's
// events, taking every key that comes into the queue. Used by the delay.
void TakeInKeys(std::int64_t timeoutUs);

// Adds a key press; false (the newest key dropped) when the queue already
// holds 16 presses.
bool PushKey(KeyPress key);

// Number of key presses queued (not counting a pending second code).
int QueuedKeys();

// Empties the queue and forgets a pending second code (the program's start).
void ResetKeyboard();

}  // namespace machine
