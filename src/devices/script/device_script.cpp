// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The scripted display device: virtual time, keys from a script, captured
// console, injected faults. Linked into tests and tools instead of the window.
#include <cstdint>
#include <deque>
#include <string>

#include "devices/device.h"
#include "devices/script/device_script.h"

namespace {

struct ScheduledKey {
  std::uint64_t atUs;
  devices::KeyPress key;
};

constexpr std::uint32_t kNoon = 12u * 3600u * 1000u;
constexpr std::uint32_t kDayMs = 24u * 3600u * 1000u;

// Everything the device holds, reset as one.
struct ScriptState {
  std::uint64_t nowUs = 0;
  std::uint32_t timeOfDay = kNoon;
  std::deque<ScheduledKey> keys;
  int failEntries = 0;
  int failCode = 0;
  bool failConsole = false;
  bool wakeEarly = false;
  std::string console;
  std::string errors;
  devices::script::FrameSink sink;
  devices::script::KeySource source;  // further keys once the schedule is empty
  std::uint64_t presents = 0;
  devices::Area lastArea;
  int opens = 0;
  std::uint64_t stillWaits = 0;  // waits in a row that found no key and left the clock where it was
};
ScriptState state;

// Once the schedule is empty, the key source (if any) gives the next key.
void TakeFromSource() {
  if (!state.keys.empty() || !state.source) return;
  std::uint64_t atMs = 0;
  devices::KeyPress key;
  if (state.source(atMs, key))
    devices::script::PushKeyAt(atMs, key);
  else
    state.source = nullptr;
}

// The next key, when its time has come.
bool TakeDueKey(devices::KeyPress& key) {
  TakeFromSource();
  if (state.keys.empty() || state.keys.front().atUs > state.nowUs) return false;
  key = state.keys.front().key;
  state.keys.pop_front();
  return true;
}

devices::Event KeyEvent(devices::KeyPress key) {
  state.stillWaits = 0;
  devices::Event e;
  e.kind = devices::Event::kKey;
  e.key = key;
  return e;
}

devices::Event StopEvent(int code) {
  devices::Event e;
  e.kind = devices::Event::kStop;
  e.exitCode = code;
  return e;
}

}  // namespace

namespace devices::script {

void Reset() { state = ScriptState{}; }

void SetTimeOfDay(std::uint32_t ms) { state.timeOfDay = ms; }

void PushKeyAt(std::uint64_t atMs, devices::KeyPress key) {
  std::uint64_t at = atMs * 1000u;
  // Keys keep their order: one scheduled earlier than its predecessor waits for it.
  if (!state.keys.empty() && at < state.keys.back().atUs) at = state.keys.back().atUs;
  state.keys.push_back({at, key});
}

void PushKey(devices::KeyPress key) {
  std::uint64_t at = state.nowUs;
  if (!state.keys.empty() && at < state.keys.back().atUs) at = state.keys.back().atUs;
  state.keys.push_back({at, key});
}

devices::KeyPress Char(char c) { return {static_cast<std::uint8_t>(c), 0}; }
devices::KeyPress Extended(std::uint8_t scan) { return {0, scan}; }

std::size_t PendingScriptKeys() { return state.keys.size(); }
std::uint64_t Now() { return state.nowUs / 1000u; }

void FailGraphicsEntries(int count, int code) {
  state.failEntries = count;
  state.failCode = code;
}
void FailConsoleWrites(bool fail) { state.failConsole = fail; }
void WakeEarly(bool on) { state.wakeEarly = on; }
const std::string& ConsoleText() { return state.console; }
const std::string& ErrorText() { return state.errors; }
void OnPresent(FrameSink s) { state.sink = std::move(s); }
void FeedKeysFrom(KeySource s) { state.source = std::move(s); }
std::uint64_t PresentCount() { return state.presents; }
devices::Area LastPresentArea() { return state.lastArea; }
int DisplayOpens() { return state.opens; }

}  // namespace devices::script

namespace devices {

int OpenDisplay() {
  if (state.failEntries > 0) {
    --state.failEntries;
    return state.failCode;
  }
  ++state.opens;
  return 0;
}

void Present(const std::uint8_t* pixels, const std::uint32_t*, const Area& changed) {
  ++state.presents;
  state.lastArea = changed;
  if (state.sink) state.sink(pixels, state.nowUs / 1000u);
}

// Hands out the next key once its time has come. A wait without a limit
// jumps the clock to the next key, and ends the run when none is left; a
// wait with a limit moves the clock to the limit or to the next key,
// whichever comes first.
Event WaitEvent(std::int64_t timeoutUs) {
  KeyPress key;
  if (TakeDueKey(key)) return KeyEvent(key);
  TakeFromSource();
  if (state.wakeEarly && timeoutUs != 0 && (timeoutUs > 0 || !state.keys.empty())) {
    std::uint64_t until = timeoutUs > 0 ? state.nowUs + static_cast<std::uint64_t>(timeoutUs) : state.keys.front().atUs;
    if (!state.keys.empty() && state.keys.front().atUs < until) until = state.keys.front().atUs;
    if (until - state.nowUs >= 2) {
      state.nowUs += (until - state.nowUs) / 2;
      state.stillWaits = 0;
      return {};
    }
  }
  if (timeoutUs < 0) {
    if (state.keys.empty()) return StopEvent(base::kScriptEnded);
    state.nowUs = state.keys.front().atUs;
  } else if (timeoutUs > 0) {
    std::uint64_t until = state.nowUs + static_cast<std::uint64_t>(timeoutUs);
    if (!state.keys.empty() && state.keys.front().atUs < until) until = state.keys.front().atUs;
    state.nowUs = until;
  }
  if (TakeDueKey(key)) return KeyEvent(key);
  if (timeoutUs > 0) {
    state.stillWaits = 0;
  } else if (!state.keys.empty() && ++state.stillWaits >= devices::script::kStuckWaits) {
    state.errors += "script: the virtual clock stands still at " + std::to_string(state.nowUs / 1000u) +
                    " ms with " + std::to_string(state.keys.size()) +
                    " keys still to come: the program polls for keys but never waits\n";
    state.stillWaits = 0;
    return StopEvent(base::kScriptStuck);
  }
  return {};
}

std::uint64_t Micros() { return state.nowUs; }

// The set time of day moves on with the virtual clock, so two games of one
// run get different pieces while a script still replays exactly.
std::uint32_t TimeOfDayMs() { return static_cast<std::uint32_t>((state.timeOfDay + state.nowUs / 1000u) % kDayMs); }

bool WriteConsole(std::string_view text) {
  if (state.failConsole) return false;
  state.console += text;
  return true;
}

void WriteError(std::string_view text) { state.errors += text; }

}  // namespace devices
