// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The PC's keys, shared by the devices and by everything above them: the
// named keys with their names and the codes a PC keyboard buffer holds for
// them, letters under Alt or Ctrl, and typed text (code page 437). Pure
// code: each device turns its own key events into these calls, key scripts
// name keys by this table, and the tests feed it tables.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// One key press as a PC keyboard buffer holds it. `code` 0 means a key
// without a character, and `scan` is then the second code a read returns.
struct KeyPress {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
};

// What one key-down asks of a device. The last two are the window's own
// keys (F12 and Pause), which the window device maps itself.
struct KeyAction {
  enum Kind { kNone, kKey, kToggleFullscreen, kScreenshot, kPause };
  Kind kind = kNone;
  KeyPress key{};
};

// Keys known by what they do, whatever a device calls them. The keypad's
// keys come as these when they act as cursor keys (Num Lock off).
enum class NamedKey : std::uint8_t {
  kEnter, kEscape, kBackspace, kTab, kSpace,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

// Every named key, in NamedKey's order: its name, as key scripts write it,
// and its press. A key with a character gives that code; one without gives
// 0 and then its scan code.
struct NamedKeyEntry {
  NamedKey key;
  std::string_view name;
  KeyPress press;
};
inline constexpr NamedKeyEntry kNamedKeys[] = {
    {NamedKey::kEnter, "Enter", {13, 0}},       {NamedKey::kEscape, "Escape", {27, 0}},
    {NamedKey::kBackspace, "Backspace", {8, 0}}, {NamedKey::kTab, "Tab", {9, 0}},
    {NamedKey::kSpace, "Space", {32, 0}},        {NamedKey::kUp, "Up", {0, 72}},
    {NamedKey::kDown, "Down", {0, 80}},          {NamedKey::kLeft, "Left", {0, 75}},
    {NamedKey::kRight, "Right", {0, 77}},        {NamedKey::kHome, "Home", {0, 71}},
    {NamedKey::kEnd, "End", {0, 79}},            {NamedKey::kPageUp, "PageUp", {0, 73}},
    {NamedKey::kPageDown, "PageDown", {0, 81}},  {NamedKey::kInsert, "Insert", {0, 82}},
    {NamedKey::kDelete, "Delete", {0, 83}},      {NamedKey::kF1, "F1", {0, 59}},
    {NamedKey::kF2, "F2", {0, 60}},              {NamedKey::kF3, "F3", {0, 61}},
    {NamedKey::kF4, "F4", {0, 62}},              {NamedKey::kF5, "F5", {0, 63}},
    {NamedKey::kF6, "F6", {0, 64}},              {NamedKey::kF7, "F7", {0, 65}},
    {NamedKey::kF8, "F8", {0, 66}},              {NamedKey::kF9, "F9", {0, 67}},
    {NamedKey::kF10, "F10", {0, 68}},            {NamedKey::kF11, "F11", {0, 133}},
    {NamedKey::kF12, "F12", {0, 134}},
};

// The press of a named key.
constexpr KeyPress PressOf(NamedKey key) { return kNamedKeys[static_cast<int>(key)].press; }

// The named key a name stands for, in any case ("Enter", "pagedown", and
// "Return" and "Esc" as well); nothing for another name.
std::optional<NamedKey> NamedKeyByName(std::string_view name);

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
std::vector<KeyPress> MapText(std::string_view utf8);

// Code page 437 text as UTF-8 (for consoles that show Unicode).
std::string Cp437ToUtf8(std::string_view text);

}  // namespace base
