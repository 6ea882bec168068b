// Key mapping shared by the devices: the key presses a PC keyboard buffer
// holds for named keys, letters under Alt or Ctrl, and typed text (code
// page 437). Pure code: each device turns its own key events into these
// calls, and its tests feed them tables.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/device.h"

namespace devkeys {

// What one key-down asks of a device. The last two are the window's own
// keys (F12 and Pause), which the window device maps itself.
struct KeyAction {
  enum Kind { kNone, kKey, kToggleFullscreen, kScreenshot, kPause };
  Kind kind = kNone;
  device::KeyPress key{};
};

// Keys known by what they do, whatever a device calls them. The keypad's
// keys come as these when they act as cursor keys (Num Lock off).
enum class NamedKey : std::uint8_t {
  kEnter, kEscape, kBackspace, kTab, kSpace,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

// A named key: the same code with any modifiers, except that Alt+Enter
// (without Ctrl) toggles full screen.
KeyAction MapNamedKey(NamedKey key, bool alt, bool ctrl);

// A letter key ('a'..'z') held with modifiers: Alt gives 0 and the letter's
// scan code, Ctrl its control code (1..26). Alone, or with both (how some
// desktops type AltGr characters), it gives kNone: its character comes as
// text.
KeyAction MapLetterKey(char letter, bool alt, bool ctrl);

// The code page 437 code of a Unicode character, 0 when the code page lacks it.
std::uint8_t Cp437FromUnicode(char32_t c);

// The Unicode character of a code page 437 code (codes below 128 as ASCII).
char32_t UnicodeFromCp437(std::uint8_t code);

// The character keys of typed text (UTF-8): ASCII by value, the rest in code
// page 437; characters it lacks, control characters and bad bytes are dropped.
std::vector<device::KeyPress> MapText(std::string_view utf8);

// Code page 437 text as UTF-8 (for consoles that show Unicode).
std::string Cp437ToUtf8(std::string_view text);

}  // namespace devkeys
