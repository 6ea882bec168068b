// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Shared by the in-process hardening tests: a fresh scripted device for each
// whole run of the program, and key scripts written as one letter a key.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "machine/keyboard.h"
#include "devices/script/device_script.h"
#include "support/scripted.h"

namespace hardening {

// The virtual time of the last key scheduled by Keys in this run.
inline std::uint64_t lastKeyAt = 0;

// Schedules one key per letter (the letters of support::PushKeys),
// `spacingMs` apart, after the keys scheduled before.
inline void Keys(std::string_view keys, std::uint64_t spacingMs = 10) {
  lastKeyAt = support::PushKeys(std::string(keys), spacingMs, lastKeyAt);
}

// In the next run, entry `nth` into graphics mode (counted from 1) and the
// `count` - 1 after it fail with `code`; `then` runs as the first one fails.
void FailEntryAt(int nth, int count, int code, std::function<void()> then = nullptr);

// Each test, and each row of a table through Fresh(), starts from a device
// and a platform as a new process would have them.
class Program : public support::Scripted {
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
