// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The program's end for the devices that run it as a C++ program with
// exceptions (the window and the scripted device, which link this): the end
// unwinds to the program's entry, so an in-process run gets its exit code
// back and can start the program again. The page has its own end.
#include "base/exit_codes.h"
#include "devices/device.h"

namespace devices {

void EndProgram(int code) { throw base::ProgramExit{code}; }

}  // namespace devices
