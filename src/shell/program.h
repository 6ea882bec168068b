// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The program's entry: runs the whole game from start-up to its end and
// returns the exit code. Tests and tools run it in-process under the
// scripted device; main() runs it in the window or the page.
#pragma once
#include <string>

namespace shell {

// Zeroes every program-wide variable, runs the program and returns its exit
// code (0 after "4. Quit").
int RunMozaikon();

// Runs the program as RunMozaikon does and records the session into `path`,
// which is made (an existing file is replaced only when `replace`). A file
// that cannot be made: one line on standard error and exit code 2, before
// anything is shown.
int RunRecorded(const std::string& path, bool replace);

// Shows the recording in `path` as it was played, at its own pace; the
// viewer's keys do nothing but Escape, which ends the showing, like closing
// the window. Exit code 0 once shown; 1 when it stopped short because the
// recording is cut or damaged there (one line on standard error says where);
// 2 when the file cannot be read or is no recording (said on standard
// error before anything is shown); else the program's own exit code.
int PlayRecording(const std::string& path);

// Ends the showing of `path` whose program ended with `code`, and returns
// PlayRecording's exit code for it (saying on standard error where a
// recording that stopped short stopped).
int FinishShowing(const std::string& path, int code);

}  // namespace shell
