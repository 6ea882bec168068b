// The keyboard: a bounded queue of key presses, read one code at a time.
// A key without a character arrives as 0 and then its scan code; the
// second code stays pending until the next read.
#pragma once
#include <cstdint>

namespace rt {

// One key press as the keyboard buffer holds it. `code` 0 means a key
// without a character, and `scan` is then the second code a read returns.
struct KeyPress {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
};

constexpr int kKeyQueueSize = 16;  // as a PC keyboard buffer: further keys are dropped

// Scan codes of the keys the game and its menus use.
constexpr std::uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
constexpr std::uint8_t kEnter = 13, kEscape = 27, kSpace = 32;

// Reads one key code, blocking (presenting the canvas first) until a key is there.
std::uint8_t TakeKeyCode();

// True while a key or an unread second code waits. Reads nothing; takes in
// pending window events without blocking.
bool KeyWaiting();

// Called by the display device: adds a key press. Returns false (and drops
// the newest key) when the queue already holds 16 presses.
bool PushKey(KeyPress key);

// Empties the queue and forgets a pending second code.
void ResetKeyboard();

// Number of key presses queued (not counting a pending second code).
int QueuedKeys();

}  // namespace rt
