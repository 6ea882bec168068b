// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Key mapping of the web page. See device_web_keys.h.
#include "devices/web/device_web_keys.h"

#include <optional>

namespace devices::web {
namespace {

using base::KeyAction;
using base::NamedKey;

// The named key of a key value; older browsers' names too.
std::optional<NamedKey> Named(std::string_view key) {
  struct Name {
    std::string_view value;
    NamedKey key;
  };
  static constexpr Name kNames[] = {
      {"Enter", NamedKey::kEnter},         {"Escape", NamedKey::kEscape},     {"Esc", NamedKey::kEscape},
      {"Backspace", NamedKey::kBackspace}, {"Tab", NamedKey::kTab},           {" ", NamedKey::kSpace},
      {"Spacebar", NamedKey::kSpace},      {"ArrowUp", NamedKey::kUp},        {"Up", NamedKey::kUp},
      {"ArrowDown", NamedKey::kDown},      {"Down", NamedKey::kDown},         {"ArrowLeft", NamedKey::kLeft},
      {"Left", NamedKey::kLeft},           {"ArrowRight", NamedKey::kRight},  {"Right", NamedKey::kRight},
      {"Home", NamedKey::kHome},           {"End", NamedKey::kEnd},           {"PageUp", NamedKey::kPageUp},
      {"PageDown", NamedKey::kPageDown},   {"Insert", NamedKey::kInsert},     {"Delete", NamedKey::kDelete},
      {"Del", NamedKey::kDelete},          {"F1", NamedKey::kF1},             {"F2", NamedKey::kF2},
      {"F3", NamedKey::kF3},               {"F4", NamedKey::kF4},             {"F5", NamedKey::kF5},
      {"F6", NamedKey::kF6},               {"F7", NamedKey::kF7},             {"F8", NamedKey::kF8},
      {"F9", NamedKey::kF9},               {"F10", NamedKey::kF10},           {"F11", NamedKey::kF11},
      {"F12", NamedKey::kF12},
  };
  for (const Name& n : kNames)
    if (n.value == key) return n.key;
  return std::nullopt;
}

// The letter a key stands for under Alt or Ctrl: the layout's letter when
// the key value is one, else the physical key's (a system that turns
// Alt+letter into another character still sends "KeyA" as the code).
char Letter(const KeyDown& e) {
  if (e.key.size() == 1) {
    const char c = e.key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  }
  if (e.code.size() == 4 && e.code.substr(0, 3) == "Key" && e.code[3] >= 'A' && e.code[3] <= 'Z')
    return static_cast<char>(e.code[3] - 'A' + 'a');
  return 0;
}

// Whether a key value is one character (named keys have longer names).
bool OneCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
  return key.size() == length;
}

}  // namespace

KeyResult MapKeyDown(const KeyDown& e) {
  if (e.meta) return {};
  // The page's own keys, as the window's: F12 saves the screen as a
  // picture, Pause stands the game still. The program never sees them.
  if (e.key == "F12") return {{KeyAction::kScreenshot, {}}, true};
  if (e.key == "Pause") return {{KeyAction::kPause, {}}, true};
  KeyAction a;
  bool shortcut = false;  // Ctrl with a letter: the browser's too
  if (const auto named = Named(e.key)) {
    a = base::MapNamedKey(*named, e.alt, e.ctrl);
  } else if (const char letter = Letter(e); letter != 0 && (e.alt || e.ctrl)) {
    a = base::MapLetterKey(letter, e.alt, e.ctrl);
    shortcut = e.ctrl && !e.alt;
  }
  // A character key: its character, unless Ctrl alone holds it (Ctrl with
  // a key types nothing; Ctrl with Alt is how some systems type AltGr).
  if (a.kind == KeyAction::kNone && OneCharacter(e.key) && !(e.ctrl && !e.alt)) {
    const auto keys = base::MapText(e.key);
    if (!keys.empty()) a = {KeyAction::kKey, keys.front()};
  }
  if (a.kind == KeyAction::kNone) return {};
  KeyResult r{a, !shortcut};
  // Held down, Alt+Enter would switch back and forth.
  if (a.kind == KeyAction::kToggleFullscreen && e.repeat) r.action = {};
  return r;
}

}  // namespace devices::web
