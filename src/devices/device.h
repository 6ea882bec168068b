// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The display device: the only code that touches the machine, and the
// boundary under it; below it there is only the ground floor (src/base). It
// calls nothing above it; the keyboard pulls
// its events and the canvas hands it frames. Implementations are picked at
// link time: the SDL2 window (device_window*.cpp) for the desktop, the
// scripted device (device_script*.cpp) for tests and tools, the web page
// (device_web*.cpp) for the browser edition.
#pragma once
#include <cstdint>
#include <string_view>

#include "base/keys.h"

namespace devices {

constexpr int kCanvasWidth = 640;
constexpr int kCanvasHeight = 480;

// One key press as a PC keyboard buffer holds it (base/keys.h).
using KeyPress = base::KeyPress;

// What a wait brings back.
//
// The contract every device keeps with the machine:
// - The machine ends the program at once at any wait that brings kClose or
//   kStop, a look (a wait of time-out 0) included; the device itself ends
//   nothing from a wait, it only says so.
// - So kStop for the end of input comes only when no key the device was
//   given (a script's, a recording's) is still queued for the program, and
//   only at a wait without end (a negative time-out): a program that looks
//   or waits a while still has its time to run. A stop signal, a lost
//   display, a closed window or a device's own guard (the scripted device
//   stopping a run whose clock stands still) may come at any wait; keys
//   queued then are left unread, as on a PC switched off.
// - End of input: the device will bring no key again (its script or pipe
//   has run out) and has handed over every key it had. A wait with a
//   time-out then lets its time pass and brings kNone; a wait without end
//   brings kStop, since nothing could ever end it.
// - A look never blocks: it brings at once a key already due, an end, or
//   kNone.
// - kNone may come early, at any wait; callers loop on the clock.
struct Event {
  enum Kind : std::uint8_t {
    kNone,   // the time-out passed, or the device woke for its own reasons
    kKey,    // a key press, in `key`
    kClose,  // the player closed the window: the program ends with `exitCode`
    kStop,   // a stop signal, a lost display, or the end of input: the program ends with `exitCode`
  };
  Kind kind = kNone;
  KeyPress key;
  int exitCode = 0;
};

// Called at each entry into graphics mode. Opens the display on the first
// call and keeps it; returns 0, or a graphics result code (-2 when no
// display can be opened, after one line on standard error saying why).
int OpenDisplay();

// The part of the canvas a present changes: columns left .. right - 1 of
// rows top .. bottom - 1, inside the canvas (left <= right, top <= bottom).
// Outside it the frame is as the last present left it, so a device may put
// only this part; the first frame after the text screen, or after the
// display opened, comes whole.
struct Area {
  int left = 0, top = 0, right = kCanvasWidth, bottom = kCanvasHeight;
};

// Shows a frame: 640 x 480 colour indices (row-major, low four bits count)
// through `palette` (16 entries of 0xRRGGBB), of which only `changed`
// differs from the last frame; or the black text screen when `pixels` is null.
void Present(const std::uint8_t* pixels, const std::uint32_t* palette, const Area& changed);

// Waits for the next event for at most `timeoutUs` microseconds of the
// program's time (0: only looks; negative: for as long as it takes), so a
// wait lasts through a standing still. It may return kNone early; callers
// loop on the clock.
Event WaitEvent(std::int64_t timeoutUs);

// Microseconds of the program's time from a fixed point; only differences
// count. Time the device stood the program still (the window's pause, or its
// lost focus) is left out, so a delay never runs out unseen.
std::uint64_t Micros();

// The time of day in milliseconds since midnight.
std::uint32_t TimeOfDayMs();

// Writes console text (standard output); false when the write failed.
bool WriteConsole(std::string_view text);

// Writes diagnostic text on standard error.
void WriteError(std::string_view text);

// Ends the program at once with exit code `code` (base/exit_codes.h).
// Chosen at link time: the window and the scripted device unwind to the
// program's entry (device_unwind.cpp), the page leaves the whole program.
[[noreturn]] void EndProgram(int code);

}  // namespace devices
