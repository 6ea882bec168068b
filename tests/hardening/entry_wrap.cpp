// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Counts every entry into graphics mode on its way to the scripted device
// (the hardening tests' link wraps devices::OpenDisplay), so a test can make
// the n-th entry of a run fail with the device's own fault.
#include "hardening/hardening_support.h"
#include "devices/script/device_script.h"

namespace {

int entries = 0;
int failAt = 0, failCount = 0, failCode = 0;
std::function<void()> alsoThen;

}  // namespace

int RealOpenDisplay() __asm__("__real__ZN7devices11OpenDisplayEv");
extern "C" int __wrap__ZN7devices11OpenDisplayEv() {
  if (++entries == failAt) {
    devices::script::FailGraphicsEntries(failCount, failCode);
    if (alsoThen) alsoThen();
  }
  return RealOpenDisplay();
}

namespace hardening {

void FailEntryAt(int nth, int count, int code, std::function<void()> then) {
  entries = 0;
  failAt = nth, failCount = count, failCode = code;
  alsoThen = std::move(then);
}

}  // namespace hardening
