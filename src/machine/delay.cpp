// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The millisecond delay. See delay.h.
#include "machine/delay.h"

#include "devices/device.h"
#include "machine/keyboard.h"

namespace machine {

void Pause(std::uint16_t ms) {
  if (ms == 0) return;
  BeginDelay();
  const std::uint64_t deadline = devices::Micros() + std::uint64_t{ms} * 1000u;
  for (std::uint64_t now = devices::Micros(); now < deadline; now = devices::Micros())
    TakeInKeys(static_cast<std::int64_t>(deadline - now));
}

}  // namespace machine
