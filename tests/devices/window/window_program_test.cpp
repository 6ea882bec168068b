// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The whole program on the window device, where no display can be had: it
// ends at once with exit code 1, nothing on standard output and one line on
// standard error saying why. Each run is a process of its own, started
// with the environment it is about, as the game is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "shell/program.h"
#include "support/own_process.h"

namespace {

TEST(WindowProgramOwnProcess, NoDisplayEndsTheProgramWithCodeOne) {
  if (support::InOwnProcess()) {
    std::fflush(stdout);  // what the test runner wrote before is not the program's
    int out[2];
    if (pipe2(out, O_NONBLOCK) != 0 || dup2(out[1], STDOUT_FILENO) < 0) std::_Exit(90);
    const int code = shell::RunMozaikon();
    std::fflush(stdout);
    char byte;
    if (read(out[0], &byte, 1) > 0) std::_Exit(91);  // something reached standard output
    std::_Exit(code);
  }
  // An X11 desktop's program started where no X server can be reached.
  const auto run = support::RunInOwnProcess({"DISPLAY", "XAUTHORITY", "SDL_VIDEODRIVER=x11"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, ::testing::MatchesRegex("mozaikon: cannot open a display: [^\n]+\n"));
}

}  // namespace
