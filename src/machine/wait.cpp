// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The program's waits. See wait.h.
#include "machine/wait.h"

#include "machine/graphics.h"
#include "machine/runtime.h"

namespace rt {
namespace {

// An ending is not the game's: it ends the program here.
device::Event Checked(const device::Event& e) {
  if (e.kind == device::Event::kClose || e.kind == device::Event::kStop) EndProgram(e.exitCode);
  return e;
}

}  // namespace

device::Event ShowAndWait(std::int64_t timeoutUs) {
  gfx::PresentFrame();
  return Checked(device::WaitEvent(timeoutUs));
}

device::Event LookForEvent(std::int64_t timeoutUs) { return Checked(device::WaitEvent(timeoutUs)); }

}  // namespace rt
