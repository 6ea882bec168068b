// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Key mapping of the window device. See device_window_keys.h.
#include "devices/window/device_window_keys.h"

#include <SDL_keycode.h>

#include <optional>

namespace devices::window {
namespace {

using base::NamedKey;

// The named key an SDL key code stands for, if any. Without Num Lock the
// keypad is a second set of cursor keys; with it, its digits arrive as text.
std::optional<NamedKey> Named(SDL_Keycode sym, bool numLock) {
  switch (sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return NamedKey::kEnter;
    case SDLK_ESCAPE: return NamedKey::kEscape;
    case SDLK_BACKSPACE: return NamedKey::kBackspace;
    case SDLK_TAB: return NamedKey::kTab;
    case SDLK_SPACE: return NamedKey::kSpace;
    case SDLK_UP: return NamedKey::kUp;
    case SDLK_DOWN: return NamedKey::kDown;
    case SDLK_LEFT: return NamedKey::kLeft;
    case SDLK_RIGHT: return NamedKey::kRight;
    case SDLK_HOME: return NamedKey::kHome;
    case SDLK_END: return NamedKey::kEnd;
    case SDLK_PAGEUP: return NamedKey::kPageUp;
    case SDLK_PAGEDOWN: return NamedKey::kPageDown;
    case SDLK_INSERT: return NamedKey::kInsert;
    case SDLK_DELETE: return NamedKey::kDelete;
    case SDLK_F11: return NamedKey::kF11;
    case SDLK_F12: return NamedKey::kF12;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10)
    return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (sym - SDLK_F1));
  if (!numLock) {
    switch (sym) {
      case SDLK_KP_8: return NamedKey::kUp;
      case SDLK_KP_2: return NamedKey::kDown;
      case SDLK_KP_4: return NamedKey::kLeft;
      case SDLK_KP_6: return NamedKey::kRight;
      case SDLK_KP_7: return NamedKey::kHome;
      case SDLK_KP_1: return NamedKey::kEnd;
      case SDLK_KP_9: return NamedKey::kPageUp;
      case SDLK_KP_3: return NamedKey::kPageDown;
      case SDLK_KP_0: return NamedKey::kInsert;
      case SDLK_KP_PERIOD: return NamedKey::kDelete;
      default: break;
    }
  }
  return std::nullopt;
}

// The layout's own letter for a letter key's code: 'a'..'z' as they are,
// and the place's US letter when the layout's character is no letter of the
// code page; 0 when the layout's letter is a code page letter of its own.
char LetterOf(SDL_Keycode sym, SDL_Scancode place) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<char>(sym);
  const char letter = PlaceLetter(place);
  if (letter == 0 || (sym & SDLK_SCANCODE_MASK) != 0) return 0;
  return IsCp437Letter(base::Cp437FromUnicode(static_cast<char32_t>(sym))) ? 0 : letter;
}

}  // namespace

char PlaceLetter(SDL_Scancode place) {
  return place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z ? static_cast<char>('a' + (place - SDL_SCANCODE_A)) : 0;
}

bool IsCp437Letter(std::uint8_t code) {
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= 128 && code <= 154) ||
         (code >= 160 && code <= 165) || (code >= 224 && code <= 235) || code == 237 || code == 238;
}

KeyAction MapKeyDown(SDL_Keycode sym, std::uint16_t mod, SDL_Scancode place) {
  const bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0;
  if (sym == SDLK_F12) return {KeyAction::kScreenshot, {}};
  if (sym == SDLK_PAUSE) return {KeyAction::kPause, {}};
  if (const char letter = LetterOf(sym, place)) return base::MapLetterKey(letter, alt, ctrl);
  if (const auto named = Named(sym, (mod & KMOD_NUM) != 0)) return base::MapNamedKey(*named, alt, ctrl);
  return {};
}

bool IsModifierKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default: return false;
  }
}

KeyAction KeyTranslator::KeyDown(SDL_Keycode sym, std::uint16_t mod, SDL_Scancode place) {
  const KeyAction a = MapKeyDown(sym, mod, place);
  // SDL follows a key-down with the text it typed, if any: the space, the
  // letter under Alt, the digit of a keypad key taken as a cursor key. A key
  // delivered here must not come a second time from that text.
  echo_ = 0;
  placeLetter_ = 0;
  // AltGr picks a character of its own (a German "@" on the Q place): not the place's.
  if (a.kind != KeyAction::kKey && PlaceLetter(place) != 0 && (mod & (KMOD_MODE | KMOD_CTRL | KMOD_ALT)) == 0) {
    const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    placeLetter_ = static_cast<char>(upper ? PlaceLetter(place) - 'a' + 'A' : PlaceLetter(place));
  }
  if (a.kind == KeyAction::kKey) {
    if (sym == SDLK_SPACE) echo_ = ' ';
    else if (sym > ' ' && sym < 127) echo_ = static_cast<char>(sym >= 'A' && sym <= 'Z' ? sym - 'A' + 'a' : sym);
    else if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) echo_ = static_cast<char>('1' + (sym - SDLK_KP_1));
    else if (sym == SDLK_KP_0) echo_ = '0';
    else if (sym == SDLK_KP_PERIOD) echo_ = '.';
  }
  return a;
}

std::vector<devices::KeyPress> KeyTranslator::Text(std::string_view utf8) {
  const char echo = echo_, placeLetter = placeLetter_;
  echo_ = placeLetter_ = 0;
  if (echo != 0 && utf8.size() == 1) {
    char c = utf8[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == echo) return {};
  }
  // The text of a letter key: its letter if the code page has it, else the
  // letter of its place.
  std::vector<devices::KeyPress> typed = MapText(utf8);
  if (placeLetter != 0 && typed.size() <= 1 && (typed.empty() || !IsCp437Letter(typed[0].code)))
    return {devices::KeyPress{static_cast<std::uint8_t>(placeLetter), 0}};
  return typed;
}

}  // namespace devices::window
