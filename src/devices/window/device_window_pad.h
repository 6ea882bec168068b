// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Gamepads on the desktop, through SDL's game controllers and their mapping
// database: the d-pad and the left stick are the arrow keys, A is the space
// bar (Turn), Start is Enter and Back is Q; a held direction repeats as a
// held key does. A pad plugged in while the game runs is taken, one pulled
// out let go. Nothing here wakes the program on its own: the wait sleeps on
// the files PadWaitFds gives (the input folder, for pads coming and going,
// and each pad's own device) and until PadRepeatDue.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "devices/device.h"

namespace devices::window {

// Starts SDL's game controllers (after the video), once; pads already
// plugged in come as events at the next pump. False when SDL cannot.
bool StartPads();

// Takes one SDL event about pads (a pad added or removed, a button, an axis)
// at time `now` (microseconds, the device's monotonic clock) and appends the
// key presses it gives to `out`; false for an event that is not the pads'.
bool HandlePadEvent(const SDL_Event& e, std::int64_t now, std::vector<devices::KeyPress>& out);

// When the held direction next repeats; -1 when none is held.
std::int64_t PadRepeatDue();

// Appends the repeat due at `now`, if one is (at most one: a late wait
// gives no burst), and sets the next.
void TakePadRepeat(std::int64_t now, std::vector<devices::KeyPress>& out);

// Forgets what is held (a program that starts afresh, or the window's
// losing the focus): no repeat until a direction is pressed again.
void ReleasePads();

// How many pads are open.
int OpenPads();

// The wait's hook: writes at most `max` file descriptors that become
// readable when the pads have something new, and returns how many.
int PadWaitFds(int* fds, int max);

// After a sleep in which one of them was readable: empties them, so that
// they sleep again; SDL reads the pads' events itself at the next pump.
void PadFdsReadable();

}  // namespace devices::window
