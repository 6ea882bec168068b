// The scripted display device: virtual time, keys from a script, captured
// console, injected faults. Linked into tests and tools instead of the window.
#include <cstdint>
#include <deque>
#include <limits>

#include "platform/device.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/script.h"

namespace {

struct ScheduledKey {
  std::uint64_t atUs;
  rt::KeyPress key;
};

constexpr std::uint32_t kNoon = 12u * 3600u * 1000u;

std::uint64_t nowUs = 0;
std::uint32_t timeOfDay = kNoon;
std::deque<ScheduledKey> keys;
int failEntries = 0;
int failCode = 0;
std::size_t heapBudget = std::numeric_limits<std::size_t>::max();
bool failConsole = false;
std::string console;
std::string errors;
script::FrameSink sink;
script::KeySource source;
std::uint64_t presents = 0;
int opens = 0;

// Once the schedule is empty, the key source (if any) gives the next key.
void TakeFromSource() {
  if (!keys.empty() || !source) return;
  std::uint64_t atMs = 0;
  rt::KeyPress key;
  if (source(atMs, key))
    script::PushKeyAt(atMs, key);
  else
    source = nullptr;
}

// Moves every key whose time has come into the keyboard queue (a full queue
// drops it, as the keyboard would).
bool DeliverDueKeys() {
  bool any = false;
  for (TakeFromSource(); !keys.empty() && keys.front().atUs <= nowUs; TakeFromSource()) {
    rt::PushKey(keys.front().key);
    keys.pop_front();
    any = true;
  }
  return any;
}

}  // namespace

namespace script {

void Reset() {
  nowUs = 0;
  timeOfDay = kNoon;
  keys.clear();
  failEntries = failCode = 0;
  heapBudget = std::numeric_limits<std::size_t>::max();
  failConsole = false;
  console.clear();
  errors.clear();
  sink = nullptr;
  source = nullptr;
  presents = 0;
  opens = 0;
}

void SetTimeOfDay(std::uint32_t ms) { timeOfDay = ms; }

void PushKeyAt(std::uint64_t atMs, rt::KeyPress key) {
  std::uint64_t at = atMs * 1000u;
  // Keys keep their order: one scheduled earlier than its predecessor waits for it.
  if (!keys.empty() && at < keys.back().atUs) at = keys.back().atUs;
  keys.push_back({at, key});
}

void PushKey(rt::KeyPress key) {
  std::uint64_t at = nowUs;
  if (!keys.empty() && at < keys.back().atUs) at = keys.back().atUs;
  keys.push_back({at, key});
}

rt::KeyPress Char(char c) { return {static_cast<std::uint8_t>(c), 0}; }
rt::KeyPress Extended(std::uint8_t scan) { return {0, scan}; }

std::size_t PendingScriptKeys() { return keys.size(); }
std::uint64_t Now() { return nowUs / 1000u; }

void FailGraphicsEntries(int count, int code) {
  failEntries = count;
  failCode = code;
}
void SetHeapBudget(std::size_t bytes) { heapBudget = bytes; }
void FailConsoleWrites(bool fail) { failConsole = fail; }
const std::string& ConsoleText() { return console; }
const std::string& ErrorText() { return errors; }
void OnPresent(FrameSink s) { sink = std::move(s); }
void FeedKeysFrom(KeySource s) { source = std::move(s); }
std::uint64_t PresentCount() { return presents; }
int DisplayOpens() { return opens; }

}  // namespace script

namespace device {

int OpenDisplay() {
  if (failEntries > 0) {
    --failEntries;
    return failCode;
  }
  ++opens;
  return 0;
}

void Present(const std::uint8_t* pixels, bool graphicsOn) {
  ++presents;
  if (sink) sink(pixels, graphicsOn, nowUs / 1000u);
}

void PollEvents() { DeliverDueKeys(); }

void WaitEvents(std::int64_t timeoutUs) {
  if (DeliverDueKeys()) return;
  if (timeoutUs < 0) {
    // Blocked for good: jump to the next key, or end the run when none is left.
    if (keys.empty()) rt::EndProgram(script::kScriptEnded);
    nowUs = keys.front().atUs;
  } else {
    std::uint64_t until = nowUs + static_cast<std::uint64_t>(timeoutUs);
    if (!keys.empty() && keys.front().atUs < until) until = keys.front().atUs;
    nowUs = until;
  }
  DeliverDueKeys();
}

std::uint64_t Micros() { return nowUs; }
// The set time of day moves on with the virtual clock, so two games of one
// run get different pieces while a script still replays exactly.
std::uint32_t TimeOfDayMs() {
  return static_cast<std::uint32_t>((timeOfDay + nowUs / 1000u) % (24u * 3600u * 1000u));
}

bool WriteConsole(std::string_view text) {
  if (failConsole) return false;
  console += text;
  return true;
}

void WriteError(std::string_view text) { errors += text; }

bool MayAllocate(std::size_t bytes) {
  if (bytes > heapBudget) return false;
  heapBudget -= bytes;
  return true;
}

}  // namespace device
