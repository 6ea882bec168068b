// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The display device: the only code that touches the machine, and the
// bottom layer of the program. It calls nothing above it; the keyboard pulls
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
struct Event {
  enum Kind : std::uint8_t {
    kNone,   // the time-out passed, or the device woke for its own reasons
    kKey,    // a key press, in `key`
    kClose,  // the player closed the window: the program ends with `exitCode`
    kStop,   // a stop signal, or the end of a script: the program ends with `exitCode`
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
// rows top .. bottom - 1. Outside it the frame is as the last present left it.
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

}  // namespace devices
