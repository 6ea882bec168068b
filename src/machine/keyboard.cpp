// The key queue. See keyboard.h.
#include "machine/keyboard.h"

#include <array>

#include "session/recording.h"
#include "machine/wait.h"

namespace rt {
namespace {

struct KeyboardState {
  std::array<KeyPress, kKeyQueueSize> queue{};  // ring buffer
  int head = 0;
  int count = 0;
  bool secondPending = false;
  std::uint8_t secondCode = 0;
};
KeyboardState keyboard;

// The device's next event (shown first when `show`: a wait; else a look),
// or during a playback the recording's.
device::Event NextEvent(std::int64_t timeoutUs, bool show) {
  if (rec::IsPlaying()) return rec::PlayEvent(timeoutUs, show);
  return show ? ShowAndWait(timeoutUs) : LookForEvent();
}

// Queues the key of `first`, then every key the device already holds.
void QueueKeys(device::Event first) {
  for (device::Event e = first; e.kind == device::Event::kKey; e = NextEvent(0, false)) {
    rec::KeyTakenIn(e.key);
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

void BeginDelay() { rec::BeginPoint(rec::Point::kDelay); }

void TakeInKeys(std::int64_t timeoutUs) { QueueKeys(NextEvent(timeoutUs, true)); }

std::uint8_t TakeKeyCode() {
  if (keyboard.secondPending) {
    keyboard.secondPending = false;
    return keyboard.secondCode;
  }
  rec::BeginPoint(rec::Point::kRead);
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
  rec::BeginPoint(rec::Point::kPoll);
  QueueKeys(NextEvent(0, false));
  return keyboard.count > 0;
}

int QueuedKeys() { return keyboard.count; }

void ResetKeyboard() { keyboard = KeyboardState{}; }

}  // namespace rt
