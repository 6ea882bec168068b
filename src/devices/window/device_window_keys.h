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

// The key press for a key-down event, from the layout's key code and the
// modifiers; kNone for keys whose character comes as text instead.
KeyAction MapKeyDown(SDL_Keycode sym, std::uint16_t mod);

// True for keys that only change other keys (Shift, Ctrl, Alt, the locks):
// they do not end a pause.
bool IsModifierKey(SDL_Keycode sym);

// The code page 437 code of a Unicode character, and the character keys of
// typed text: the shared rules.
using base::Cp437FromUnicode;
using base::MapText;

// Follows the stream of key-down and text events, so that a key both events
// describe (space, Alt with a letter) is delivered once, by its key-down.
class KeyTranslator {
 public:
  KeyAction KeyDown(SDL_Keycode sym, std::uint16_t mod);
  std::vector<devices::KeyPress> Text(std::string_view utf8);

 private:
  // The character the last key-down, already delivered, may still type as
  // text right after it; 0 for none.
  char echo_ = 0;
};

}  // namespace devices::window
