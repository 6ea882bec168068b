// The key queue. See keyboard.h.
#include "platform/keyboard.h"

#include <array>

#include "platform/device.h"
#include "platform/graphics.h"

namespace rt {
namespace {

// Presses wait in a ring that PushKey fills and TakeKeyCode drains, with the tail worked out from
// head and count. A scan code still to be read is held outside the ring, so it takes no slot.
std::array<KeyPress, kKeyQueueSize> queue;  // ring buffer
int head = 0;
int count = 0;
bool secondPending = false;
std::uint8_t secondCode = 0;

}  // namespace

bool PushKey(KeyPress key) {
  if (count == kKeyQueueSize) return false;  // full: the newest key is dropped
  // With head 14 and count 3, the press lands in slot 1.
  queue[(head + count) % kKeyQueueSize] = key;
  ++count;
  return true;
}

std::uint8_t TakeKeyCode() {
  if (secondPending) {
    secondPending = false;
    return secondCode;
  }
  gfx::PresentFrame();
  device::PollEvents();
  while (count == 0) device::WaitEvents(-1);
  KeyPress key = queue[head];
  head = (head + 1) % kKeyQueueSize;
  --count;
  // The press has already left the ring, so QueuedKeys no longer counts it.
  if (key.code == 0) {
    secondPending = true;
    secondCode = key.scan;
  }
  return key.code;
}

bool KeyWaiting() {
  if (secondPending || count > 0) return true;
  device::PollEvents();
  return count > 0;
}

void ResetKeyboard() {
  head = count = 0;
  secondPending = false;
  secondCode = 0;
}

int QueuedKeys() { return count; }

}  // namespace rt
