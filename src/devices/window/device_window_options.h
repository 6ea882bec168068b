// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// How the window opens, how it was left, and who saves its pictures: where
// the desktop program's options and remembered settings meet the window device. No SDL here, so
// the program's entry can include it; only the desktop executable links the
// window device that defines these calls.
#pragma once
#include <cstdint>
#include <string>

namespace devices::window {

struct WindowSettings {
  bool fullscreen = false;
  // The whole factor of the picture in the window (also kept while in full
  // screen, for the way back); 0 lets the device pick one from the screen.
  int scale = 0;
};

// Before the first entry into graphics mode: how the window opens. A scale
// too large for the screen is shown as the largest that fits, with one line
// on standard error naming it by `scaleFrom` (where it came from: "--scale 3",
// or the settings file's line).
void SetWindowSettings(const WindowSettings& settings, const std::string& scaleFrom);

// Saves a picture of the screen: the frame the window shows (640 x 480
// colour indices, or null for the black text screen) in its palette.
using PictureSaver = void (*)(const std::uint8_t* pixels, const std::uint32_t* palette);

// Who saves the picture when the player presses F12 (null: nobody, and F12
// does nothing). The game never sees the key.
void SetPictureSaver(PictureSaver saver);

// Whether the program goes on while the window has lost the focus (off: it
// stands still until the focus comes back). A showing of a recording goes
// on; the Pause key stands either still.
void GoOnUnfocused(bool on);

// The window as it is now (or was when it last showed): full screen or not,
// and its windowed scale; the player's own scale while the window keeps the
// one it was cut to. False when no window was ever opened.
bool CurrentWindowSettings(WindowSettings& out);

}  // namespace devices::window
