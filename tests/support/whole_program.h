// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Test support for runs of the whole program in-process under the scripted
// device, from its start as main() runs it.
#pragma once
#include "shell/program.h"
#include "support/scripted.h"

namespace support {

// Runs the whole program from a fresh start and returns its exit code,
// checked by ExpectNotStuck.
inline int RunWholeProgram() { return ExpectNotStuck(shell::RunMozaikon()); }

}  // namespace support
