// Test support: a fresh scripted device and platform state for each test,
// and small helpers for reading the canvas.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/script.h"

namespace testsupport {

// Resets the device, the run-time and the canvas before each test.
class Scripted : public ::testing::Test {
 protected:
  void SetUp() override {
    script::Reset();
    rt::ResetRuntime();
    gfx::ResetGraphics();
  }
};

// Runs `body` as the program would, returning the exit code it ends with
// (0 when it returns normally).
inline int RunEnding(const std::function<void()>& body) {
  try {
    body();
  } catch (const rt::ProgramExit& e) {
    return e.code;
  }
  return 0;
}

// The bounding box of the pixels of `colour` (or of any non-black pixel when
// colour is -1) inside a region; empty when none.
struct Box {
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
  bool Empty() const { return x2 < x1; }
};
inline Box InkBox(int colour = -1, int rx1 = 0, int ry1 = 0, int rx2 = gfx::kWidth - 1,
                  int ry2 = gfx::kHeight - 1) {
  Box b;
  for (int y = ry1; y <= ry2; ++y)
    for (int x = rx1; x <= rx2; ++x) {
      const int p = gfx::PixelAt(x, y);
      if (colour < 0 ? p != 0 : p == colour) {
        b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
      }
    }
  return b;
}

}  // namespace testsupport
