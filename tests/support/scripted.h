// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Test support: a fresh scripted device and platform state for each test,
// and small helpers for reading the canvas.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "machine/machine.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"
#include "machine/settings.h"
#include "devices/script/device_script.h"

namespace support {

// A fresh scripted device and machine, as at the program's first start:
// the machine's settings back, no tap on the keyboard, every module reset.
inline void FreshMachine() {
  devices::script::Reset();
  machine::ResetSettings();
  machine::SetInputTap(nullptr);
  machine::ResetMachine();
}

// Starts each test on a fresh device and machine (FreshMachine).
class Scripted : public ::testing::Test {
 protected:
  void SetUp() override { FreshMachine(); }
};

// An exit code, checked on its way: a run that the scripted device stopped
// because its virtual clock stood still while keys were still to come (the
// program polled for keys and never waited) fails the test here, with the
// device's own line, instead of later on a puzzling exit code.
inline int ExpectNotStuck(int exitCode) {
  EXPECT_NE(exitCode, base::kScriptStuck) << "the run was stopped: " << devices::script::ErrorText();
  return exitCode;
}

// Runs `body` as the program would, returning the exit code it ends with
// (0 when it returns normally), checked by ExpectNotStuck.
inline int RunEnding(const std::function<void()>& body) { return ExpectNotStuck(machine::RunProgram(body)); }

// The bounding box of the pixels of `colour` (or of any non-black pixel when
// colour is -1) inside a region; empty when none.
struct Box {
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
  bool Empty() const { return x2 < x1; }
  friend bool operator==(const Box&, const Box&) = default;
  friend void PrintTo(const Box& b, std::ostream* os) {
    *os << "(" << b.x1 << ", " << b.y1 << ")-(" << b.x2 << ", " << b.y2 << ")";
  }
};
inline Box InkBox(int colour = -1, int rx1 = 0, int ry1 = 0, int rx2 = machine::kWidth - 1,
                  int ry2 = machine::kHeight - 1) {
  Box b;
  for (int y = ry1; y <= ry2; ++y)
    for (int x = rx1; x <= rx2; ++x) {
      const int p = machine::PixelAt(x, y);
      if (colour < 0 ? p != 0 : p == colour) {
        b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
      }
    }
  return b;
}

// A key script, one letter a key: 'D', 'U', 'L', 'R' the arrows, 'F' F1 (all
// two codes), 'E' Enter, '~' Escape, '_' the space bar, '|' ten minutes
// without a key; any other letter is typed as itself. Keys come `spacingMs`
// apart from `startMs` on, so the 16-key queue never overflows. Returns the
// time of the last key, to chain scripts.
inline std::uint64_t PushKeys(const std::string& keys, std::uint64_t spacingMs = 0,
                              std::uint64_t startMs = devices::script::Now()) {
  std::uint64_t at = startMs;
  for (char k : keys) {
    at += spacingMs;
    using base::NamedKey;
    machine::KeyPress press = devices::script::Char(k);
    switch (k) {
      case 'D': press = base::PressOf(NamedKey::kDown); break;
      case 'U': press = base::PressOf(NamedKey::kUp); break;
      case 'L': press = base::PressOf(NamedKey::kLeft); break;
      case 'R': press = base::PressOf(NamedKey::kRight); break;
      case 'F': press = base::PressOf(NamedKey::kF1); break;
      case 'E': press = base::PressOf(NamedKey::kEnter); break;
      case '~': press = base::PressOf(NamedKey::kEscape); break;
      case '_': press = base::PressOf(NamedKey::kSpace); break;
      case '|': at += 600000; continue;
    }
    devices::script::PushKeyAt(at, press);
  }
  return at;
}

}  // namespace support
