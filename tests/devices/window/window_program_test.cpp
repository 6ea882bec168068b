// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The whole program on the window device, where no display can be had: it
// ends at once with exit code 1, nothing on standard output and one line on
// standard error saying why. Each run is a process of its own (a death
// test), as the game is.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "shell/program.h"

namespace {

TEST(WindowProgramDeathTest, NoDisplayEndsTheProgramWithCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // An X11 desktop's program started where no X server can be reached.
        unsetenv("DISPLAY");
        unsetenv("XAUTHORITY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        std::fflush(stdout);  // what the test runner wrote before is not the program's
        int out[2];
        if (pipe2(out, O_NONBLOCK) != 0 || dup2(out[1], STDOUT_FILENO) < 0) std::_Exit(90);
        const int code = shell::RunMozaikon();
        std::fflush(stdout);
        char byte;
        if (read(out[0], &byte, 1) > 0) std::_Exit(91);  // something reached standard output
        std::_Exit(code);
      },
      ::testing::ExitedWithCode(1), "^Mozaikon: cannot open a display: [^\n]+\n$");
}

}  // namespace
