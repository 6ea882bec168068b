// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The program's waits. See wait.h.
#include "machine/wait.h"

#include <algorithm>

#include "machine/graphics.h"
#include "machine/runtime.h"

namespace machine {
namespace {

// An ending is not the game's: it ends the program here.
devices::Event Checked(const devices::Event& e) {
  if (e.kind == devices::Event::kClose || e.kind == devices::Event::kStop) EndProgram(e.exitCode);
  return e;
}

}  // namespace

devices::Event ShowAndWait(std::int64_t timeoutUs) {
  // The wait began when it was asked for: the present's own time is part of it.
  const std::uint64_t asked = devices::Micros();
  PresentFrame();
  if (timeoutUs > 0)
    timeoutUs = std::max<std::int64_t>(0, timeoutUs - static_cast<std::int64_t>(devices::Micros() - asked));
  return Checked(devices::WaitEvent(timeoutUs));
}

devices::Event LookForEvent(std::int64_t timeoutUs) { return Checked(devices::WaitEvent(timeoutUs)); }

}  // namespace machine
