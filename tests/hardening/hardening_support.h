// Shared by the in-process hardening tests: a fresh scripted device for each
// whole run of the program, and key scripts written as one letter a key.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/script.h"
#include "support/scripted.h"

namespace hardening {

// The virtual time of the last key scheduled by Keys in this run.
inline std::uint64_t lastKeyAt = 0;

// Schedules one key per letter, `spacingMs` apart, after the keys scheduled
// before: D down, U up, L left, R right, E Enter, _ space; any other letter
// is typed as itself.
inline void Keys(std::string_view keys, std::uint64_t spacingMs = 10) {
  std::uint64_t& at = lastKeyAt;
  for (const char k : keys) {
    at += spacingMs;
    rt::KeyPress press = script::Char(k);
    switch (k) {
      case 'D': press = script::Extended(rt::kScanDown); break;
      case 'U': press = script::Extended(rt::kScanUp); break;
      case 'L': press = script::Extended(rt::kScanLeft); break;
      case 'R': press = script::Extended(rt::kScanRight); break;
      case 'E': press = script::Char(rt::kEnter); break;
      case '_': press = script::Char(' '); break;
    }
    script::PushKeyAt(at, press);
  }
}

// In the next run, entry `nth` into graphics mode (counted from 1) and the
// `count` - 1 after it fail with `code`; `then` runs as the first one fails.
void FailEntryAt(int nth, int count, int code, std::function<void()> then = nullptr);

// Each test, and each row of a table through Fresh(), starts from a device
// and a platform as a new process would have them.
class Program : public testsupport::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    FailEntryAt(0, 0, 0);
    lastKeyAt = 0;
  }
  void TearDown() override { FailEntryAt(0, 0, 0); }
  void Fresh() { SetUp(); }
};

}  // namespace hardening
