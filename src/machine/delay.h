// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The millisecond delay.
#pragma once
#include <cstdint>

namespace machine {

// Shows the canvas, then waits until `ms` milliseconds have passed since the
// call began (showing it counts inside them); keys that come meanwhile are
// queued. 0 returns at once.
void Pause(std::uint16_t ms);

}  // namespace machine
