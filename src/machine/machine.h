// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The machine as a whole: the one list that puts every module back to its
// start-up state, and running a program on it in-process with the exit
// code handed back.
#pragma once
#include <functional>

namespace machine {

// Puts every module of the machine back to its start-up state, each through
// the reset beside its own state: graphics mode off and the canvas black,
// no font loaded, the key queue empty, the generator as at start. The
// display device, the settings (settings.h) and the keyboard's tap stay.
void ResetMachine();

// Runs `body` as the program: returns the exit code it ends with through
// EndProgram, or 0 when it returns. Resets nothing itself.
int RunProgram(const std::function<void()>& body);

}  // namespace machine
