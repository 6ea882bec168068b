// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window device's console: standard output and standard error, written
// whole. Its own file, so the window's other parts can report through it.
#include <unistd.h>

#include "base/files.h"
#include "devices/device.h"

namespace devices {

bool WriteConsole(std::string_view text) { return base::WriteAll(STDOUT_FILENO, text); }

void WriteError(std::string_view text) { base::WriteAll(STDERR_FILENO, text); }

}  // namespace devices
