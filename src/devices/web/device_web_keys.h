// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Key mapping of the web page: a browser's key-down event (its key value,
// its physical key code and the modifiers) becomes the key press a PC
// keyboard buffer would hold, by the rules all devices share
// (base/keys.h), and the page learns whether the browser must leave the
// key alone. Pure code (no browser calls), so the tests feed it tables.
#pragma once
#include <string_view>

#include "base/keys.h"

namespace devices::web {

// A key-down event as the browser describes it: `key` is the key's value
// ("a", "A", "\xC3\xA9", "ArrowUp", "Enter", " ", "Shift", "Dead", ...) in
// UTF-8, `code` the physical key ("KeyA", "Numpad8", ...).
struct KeyDown {
  std::string_view key;
  std::string_view code;
  bool alt = false, ctrl = false, meta = false;
  bool repeat = false;  // held down: the browser repeats it
};

// What the page does with one key-down.
struct KeyResult {
  base::KeyAction action;
  // True when the key is the game's: the browser must not scroll, move the
  // focus, reload or go back with it. Ctrl with a letter stays the browser's
  // shortcut too (the game still gets its control code), and keys with the
  // system key (Meta) are the system's alone.
  bool keepFromPage = false;
};

KeyResult MapKeyDown(const KeyDown& e);

}  // namespace devices::web
