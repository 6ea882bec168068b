// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The key queue. See keyboard.h.
#include "machine/keyboard.h"

#include <array>

#include "machine/wait.h"

namespace machine {
namespace {

struct KeyboardState {
  std::array<KeyPress, kKeyQueueSize> queue{};  // ring buffer
  int head = 0;
  int count = 0;
  bool secondPending = false;
  std::uint8_t secondCode = 0;
};
KeyboardState keyboard;

// Set by a session around the program, not by the program: no reset here.
const InputTap* tap = nullptr;

void BeginPoint(InputPoint kind) {
  if (tap != nullptr && tap->beginPoint != nullptr) tap->beginPoint(kind);
}

// The device's next event (shown first when `show`: a wait; else a look),
// or the tap's.
devices::Event NextEvent(std::int64_t timeoutUs, bool show) {
  if (tap != nullptr && tap->nextEvent != nullptr) return tap->nextEvent(timeoutUs, show);
  return show ? ShowAndWait(timeoutUs) : LookForEvent();
}

// Queues the key of `first`, then every key the device already holds.
void QueueKeys(devices::Event first) {
  for (devices::Event e = first; e.kind == devices::Event::kKey; e = NextEvent(0, false)) {
    if (tap != nullptr && tap->keyTaken != nullptr) tap->keyTaken(e.key);
    PushKey(e.key);
  }
}

}  // namespace

bool PushKey(KeyPress key) {
  if (keyboard.count == kKeyQueueSize) return false;  // full: the newest key is dropped
  keyboard.queue[(keyboard.head + keyboard.count) % kKeyQueueSize] = key;
  ++keyboard.count;
  return true;
}

void SetInputTap(const InputTap* t) { tap = t; }

std::uint32_t TimeOfDay() {
  return tap != nullptr && tap->timeOfDay != nullptr ? tap->timeOfDay() : devices::TimeOfDayMs();
}

void BeginDelay() { BeginPoint(InputPoint::kDelay); }

void TakeInKeys(std::int64_t timeoutUs) { QueueKeys(NextEvent(timeoutUs, true)); }

std::uint8_t TakeKeyCode() {
  if (keyboard.secondPending) {
    keyboard.secondPending = false;
    return keyboard.secondCode;
  }
  BeginPoint(InputPoint::kRead);
  QueueKeys(NextEvent(0, true));
  while (keyboard.count == 0) TakeInKeys(-1);
  const KeyPress key = keyboard.queue[keyboard.head];
  keyboard.head = (keyboard.head + 1) % kKeyQueueSize;
  --keyboard.count;
  if (key.code == 0) {
    keyboard.secondPending = true;
    keyboard.secondCode = key.scan;
  }
  return key.code;
}

bool KeyWaiting() {
  if (keyboard.secondPending || keyboard.count > 0) return true;
  BeginPoint(InputPoint::kPoll);
  QueueKeys(NextEvent(0, false));
  return keyboard.count > 0;
}

int QueuedKeys() { return keyboard.count; }

void ResetKeyboard() { keyboard = KeyboardState{}; }

}  // namespace machine
