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
// or the settings file's line). Where the window with its frame does not fit
// the screen's work area even at scale 1, it opens in full screen, saying so
// in one line, unless `windowAsked` (the player asked for a window by name).
void SetWindowSettings(const WindowSettings& settings, const std::string& scaleFrom, bool windowAsked = false);

// Saves a picture of the screen: the frame the window shows (640 x 480
// colour indices, or null for the black text screen) in its palette;
// returns the file's path, or "" when it could not be saved.
using PictureSaver = std::string (*)(const std::uint8_t* pixels, const std::uint32_t* palette);

// Who saves the picture when the player presses F12 (null: nobody, and F12
// does nothing). The game never sees the key; the window's title says
// "Mozaikon — saved NAME" for two seconds after a picture is saved.
void SetPictureSaver(PictureSaver saver);

// Whether the program goes on while the window has lost the focus (off: it
// stands still until the focus comes back). A showing of a recording goes
// on; the Pause key stands either still.
void GoOnUnfocused(bool on);

// Puts into `kept` (the settings remembered before this run) what the
// player changed of the window since it opened: full screen or not (by
// Alt+Enter) where it differs from how the window opened, and the window's
// scale where a resize changed it. False when the player changed nothing,
// or no window was ever opened; the options and the screen's own limits,
// which chose how it opened, are never kept.
bool ChangedWindowSettings(WindowSettings& kept);

}  // namespace devices::window
