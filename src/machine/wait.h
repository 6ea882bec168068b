// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The program's one way to block: the key read and the delay both wait
// here. The canvas is shown before any wait that may block, and a close or
// stop from the device ends the program.
#pragma once
#include <cstdint>

#include "devices/device.h"

namespace machine {

// Shows the canvas when it changed since it was last shown, then takes the
// device's next event, waiting at most `timeoutUs` (negative: until one
// comes). Returns a key event or kNone; a close or a stop ends the program
// with the event's exit code.
devices::Event ShowAndWait(std::int64_t timeoutUs);

// Takes the device's next event without showing anything, waiting at most
// `timeoutUs` for it (0: only looks).
devices::Event LookForEvent(std::int64_t timeoutUs = 0);

}  // namespace machine
