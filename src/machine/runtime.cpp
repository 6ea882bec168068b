// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Run-time services. See runtime.h.
#include "machine/runtime.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "devices/device.h"
#include "machine/settings.h"

namespace machine {

void EndProgram(int code) { devices::EndProgram(code); }

void RuntimeError(int number, const void* address) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %08" PRIXPTR ".\r\n", number,
                reinterpret_cast<std::uintptr_t>(address));
  // The failing stream may be standard output, so the report goes to standard error.
  devices::WriteError(line);
  EndProgram(number);
}

namespace {
// Every buffer handed out, so it stays reachable for the whole process (a
// leak checker sees held memory, not lost memory, even after a test has
// started the program afresh and zeroed the variables that pointed to it).
std::vector<void*>& Buffers() {
  static auto* buffers = new std::vector<void*>;  // never destroyed, so held to the very end
  return *buffers;
}
}  // namespace

void SetHeapBudget(std::size_t bytes) { settings.heapBudget = bytes; }

void* AllocateBuffer(std::size_t bytes) {
  void* p = nullptr;
  if (bytes <= settings.heapBudget) {
    p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p != nullptr) settings.heapBudget -= bytes;
  }
  if (p == nullptr) RuntimeError(base::kHeapOverflow, __builtin_return_address(0));
  Buffers().push_back(p);
  return p;
}

void WriteConsoleLine(std::string_view text) {
  std::string line(text.substr(0, kMaxText));
  line += "\r\n";
  if (!devices::WriteConsole(line)) RuntimeError(base::kOutputFailed, __builtin_return_address(0));
}

bool WriteConsoleText(std::string_view text) { return devices::WriteConsole(text); }

void WriteErrorText(std::string_view text) { devices::WriteError(text); }

void WriteErrorLine(std::string_view what) {
  std::string line = "mozaikon: ";
  line += what;
  line += '\n';
  devices::WriteError(line);
}

std::string DecimalText(std::int32_t value) { return std::to_string(value); }

std::string JoinText(std::string_view a, std::string_view b) {
  std::string s(a);
  s += b;
  if (s.size() > kMaxText) s.resize(kMaxText);
  return s;
}

}  // namespace machine
