// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The program's exit codes, each with one meaning, for every layer: the
// devices end the program with them, the machine and the shell return
// them, the tools and the tests tell them apart.
#pragma once

namespace base {

// The program's end in flight: the devices that end a program by unwinding
// it (the window and the scripted device) throw it, and the program's entry
// catches it and returns `code`. Nothing else may catch it, so an
// in-process run gets the exit code back.
struct ProgramExit {
  int code;
};

constexpr int kOk = 0;      // the player quit, closed the window or stopped the program
constexpr int kFailed = 1;  // no graphics screen could be had (or it was lost), or a showing stopped short
constexpr int kRefused = 2;  // the command line, a script or a file it names was refused
constexpr int kOutputFailed = 101;  // run-time error: a console write failed
constexpr int kHeapOverflow = 203;  // run-time error: the heap is exhausted
constexpr int kScriptEnded = 250;   // the scripted device has no key left for a wait without end
constexpr int kScriptStuck = 251;   // the scripted device stopped a run whose clock stood still
constexpr int kPlaybackStopped = 252;  // a playback stopped where its recording stops being whole
constexpr int kRunaway = 253;          // a test stopped a run that went on past its bound

}  // namespace base
