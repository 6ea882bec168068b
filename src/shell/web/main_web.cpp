// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The browser edition's executable: the page starts the whole program, with
// no command line and no window to remember, and gets its exit code back.
#include "shell/program.h"

int main() { return shell::RunMozaikon(); }
