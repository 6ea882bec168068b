// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Key mapping of the window device: SDL key-down and text events become the
// key presses a PC keyboard buffer would hold, by the rules all devices share
// (base/keys.h). Pure code (no SDL calls), so the tests feed it tables of
// events.
#pragma once
#include <SDL_keycode.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "devices/device.h"
#include "base/keys.h"

namespace devices::window {

// What one key-down event asks for. The window's own keys (Alt+Enter, F12,
// Pause) never reach the game.
using base::KeyAction;

// The key press for a key-down event, from the layout's key code, the
// modifiers and the key's place (`place`, the key of a US keyboard in that
// spot); kNone for keys whose character comes as text instead. A letter
// place whose layout's character is no letter of code page 437 (Cyrillic,
// Arabic, Hebrew, most Greek, or the Greek ';' on the Q place) counts as
// the US letter of its place under Alt or Ctrl.
KeyAction MapKeyDown(SDL_Keycode sym, std::uint16_t mod, SDL_Scancode place = SDL_SCANCODE_UNKNOWN);

// The US letter ('a'..'z') of a key's place, 0 for a place that holds no letter.
char PlaceLetter(SDL_Scancode place);

// True for the code page 437 codes of letters (Latin ones with their
// accents, and the Greek letters the code page has).
bool IsCp437Letter(std::uint8_t code);

// True for keys that only change other keys (Shift, Ctrl, Alt, the locks):
// they do not end a pause.
bool IsModifierKey(SDL_Keycode sym);

// The code page 437 code of a Unicode character, and the character keys of
// typed text: the shared rules.
using base::Cp437FromUnicode;
using base::MapText;

// Follows the stream of key-down and text events, so that a key both events
// describe (space, Alt with a letter) is delivered once, by its key-down.
// A letter key whose typed character is no letter of code page 437 (a
// Russian layout's "й" on the Q place) gives the US letter of its place,
// in the case Shift and Caps Lock ask for, so Q quits on every layout;
// a letter the code page has (a French "a" on the Q place) counts as typed.
class KeyTranslator {
 public:
  KeyAction KeyDown(SDL_Keycode sym, std::uint16_t mod, SDL_Scancode place = SDL_SCANCODE_UNKNOWN);
  std::vector<devices::KeyPress> Text(std::string_view utf8);

 private:
  // The character the last key-down, already delivered, may still type as
  // text right after it; 0 for none.
  char echo_ = 0;
  // The letter the last key-down's place gives when its text is no letter
  // of the code page (0: none), already in its case.
  char placeLetter_ = 0;
};

}  // namespace devices::window
