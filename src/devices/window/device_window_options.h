// How the window opens, and how it was left: where the desktop program's
// options and remembered settings meet the window device. No SDL here, so
// the program's entry can include it; only the desktop executable links the
// window device that defines these calls.
#pragma once

namespace windev {

struct WindowSettings {
  bool fullscreen = false;
  // The whole factor of the picture in the window (also kept while in full
  // screen, for the way back); 0 lets the device pick one from the screen.
  int scale = 0;
};

// Before the first entry into graphics mode: how the window opens. When
// `scaleAsked` (the scale came from the command line) and it is too large
// for the screen, the largest that fits is used and one line on standard
// error says so; a remembered scale that no longer fits shrinks quietly.
void SetWindowSettings(const WindowSettings& settings, bool scaleAsked);

// Whether the program goes on while the window has lost the focus (off: it
// stands still until the focus comes back). A showing of a recording goes
// on; the Pause key stands either still.
void GoOnUnfocused(bool on);

// The window as it is now (or was when it last showed): full screen or not,
// and its windowed scale. False when no window was ever opened.
bool CurrentWindowSettings(WindowSettings& out);

}  // namespace windev
