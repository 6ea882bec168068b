// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Run-time services: ending the program, run-time errors, heap buffers,
// console lines and decimal text. The console goes through the display
// device, so a scripted run captures it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/exit_codes.h"

namespace machine {

// What an unwinding end throws (base/exit_codes.h): RunProgram catches it.
using ProgramExit = base::ProgramExit;

// Ends the program at once with `code`, as the device does it (device.h):
// the window and the scripted device unwind to RunProgram, the page leaves
// the whole program.
[[noreturn]] void EndProgram(int code);

// Writes "Runtime error NNN at ADDR." on standard error and ends the
// program with `number` as its exit code.
[[noreturn]] void RuntimeError(int number, const void* address);

constexpr std::size_t kMaxText = 255;  // texts hold up to 255 characters

// A buffer of `bytes` from the heap, never released. Exhaustion is
// run-time error 203.
void* AllocateBuffer(std::size_t bytes);

// How much more the heap grants from now on (SIZE_MAX, the default: all the
// machine has). One of the machine's settings: the program's start leaves
// it alone. Tests give the heap a small budget.
void SetHeapBudget(std::size_t bytes);

// Writes `text` and a line end on the console, then checks the output:
// a failed write is run-time error 101.
void WriteConsoleLine(std::string_view text);

// Writes `text` on the console as it is, also before or after a program
// run; false when the write failed.
bool WriteConsoleText(std::string_view text);

// Writes `text` on standard error as it is.
void WriteErrorText(std::string_view text);

// Writes one line about the program's own troubles on standard error:
// "mozaikon: ", `what` and a line end.
void WriteErrorLine(std::string_view what);

// The decimal text of `value`: no blanks, no leading zeros, "-" if negative.
std::string DecimalText(std::int32_t value);

// Joins two texts, keeping at most 255 characters.
std::string JoinText(std::string_view a, std::string_view b);

}  // namespace machine
