// Recording sessions and playing them back. See recording.h.
#include "session/recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "devices/device_files.h"
#include "machine/runtime.h"
#include "session/user_folders.h"
#include "machine/wait.h"

namespace rec {
namespace {

constexpr std::uint8_t kEscapeCode = 27;
// A delay that begins this long after the last time line writes one.
constexpr std::uint64_t kPaceUs = 1'000'000;

// Everything the module holds, reset as one.
struct RecordingState {
  std::uint64_t point = 0;  // input points begun so far
  Point kind = Point::kRead;
  std::uint64_t startUs = 0;  // the device clock when the session began

  // Recording.
  int fd = -1;
  std::string path;
  int lines = 0;  // lines written
  std::uint64_t lastTimeUs = 0;  // when the last time line was written

  // Playing back.
  bool playing = false;
  Recording played;
  std::size_t next = 0;  // the next event to hand out
  bool ends = false;     // whole: the program ends at the end event
  std::uint64_t endPoint = 0, endAtMs = 0;
  int endCode = 0;
  std::uint64_t lastPoint = 0;  // cut short: the point of its last whole event
  Outcome outcome;  // set (ended) when the playback itself ended the program
};
RecordingState state;

std::uint64_t ElapsedUs() { return device::Micros() - state.startUs; }

// --- writing ------------------------------------------------------------------

void CloseFile() {
  if (state.fd >= 0) close(state.fd);
  state.fd = -1;
}

// Writes one line whole, handing it to the system at once. A failure ends
// the recording; the lines before it stay whole.
void WriteLine(const std::string& line) {
  if (state.fd < 0) return;
  if (!devfiles::WriteAll(state.fd, line)) {
    device::WriteError("Mozaikon: the recording " + state.path + " cannot be written (" + std::strerror(errno) +
                       "); it stops after line " + std::to_string(state.lines) + "\n");
    CloseFile();
    return;
  }
  ++state.lines;
}

// "POINT @MS" for the line of an event happening now.
std::string Stamp() {
  return std::to_string(state.point) + " @" + std::to_string(ElapsedUs() / 1000u);
}

// --- playing back ---------------------------------------------------------------

[[noreturn]] void EndShowing(Outcome::Kind kind, int code, std::string why = {}) {
  state.outcome = {kind, std::move(why), true};
  rt::EndProgram(code);
}

[[noreturn]] void Mismatch(const std::string& what) {
  EndShowing(Outcome::kMismatch, exitcode::kPlaybackStopped, "the recording does not fit this game: " + what);
}

// Where and why a recording that is not whole stops.
std::string CutWhy() {
  return state.played.problem + "; played as far as line " + std::to_string(state.played.stopLine - 1);
}

const Event* NextEvent() {
  const auto& ev = state.played.events;
  return state.next < ev.size() ? &ev[state.next] : nullptr;
}

// The next event when it is a key of the current point.
const Event* KeyHere() {
  const Event* e = NextEvent();
  return e != nullptr && e->kind == Event::kKey && e->point == state.point ? e : nullptr;
}

// The device's wait or look during a playback: the viewer's keys do
// nothing but Escape, which ends the showing. A close or a stop ends the
// program in the wait itself; the showing notes that the viewer ended it.
void DeviceWait(std::int64_t timeoutUs, bool show) {
  device::Event e;
  try {
    e = show ? rt::ShowAndWait(timeoutUs) : rt::LookForEvent(timeoutUs);
  } catch (const rt::ProgramExit&) {  // noted, and passed on to the program's entry
    state.outcome = {Outcome::kViewerEnded, {}, true};
    throw;
  }
  if (e.kind == device::Event::kKey && e.key.code == kEscapeCode) EndShowing(Outcome::kViewerEnded, 0);
}

// Waits, showing nothing new, until the session's time `atMs`.
void WaitUnshownUntil(std::uint64_t atMs) {
  for (std::uint64_t now = ElapsedUs(); now < atMs * 1000u; now = ElapsedUs())
    DeviceWait(static_cast<std::int64_t>(atMs * 1000u - now), false);
}

// A recording cut short ends at the first input point past its last whole
// event: the session got at least that far, so the screen it had drawn by
// then is shown first.
[[noreturn]] void StopWhereCut() {
  DeviceWait(0, true);
  EndShowing(Outcome::kStopped, exitcode::kPlaybackStopped, CutWhy());
}

std::string PointText() { return "input point " + std::to_string(state.point); }

}  // namespace

// --- recording ------------------------------------------------------------------

bool StartRecording(const std::string& path, bool replace, std::string& why) {
  CloseFile();
  state = RecordingState{};
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL), 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    if (errno == EEXIST) why += " (--force replaces it)";
    return false;
  }
  state.fd = fd;
  state.path = path;
  state.startUs = device::Micros();
  WriteLine(std::string(kHeader) + "\n");
  if (state.fd < 0) {
    why = "the header cannot be written";
    return false;
  }
  return true;
}

void FinishRecording(int exitCode) {
  if (state.fd < 0) return;
  WriteLine("end " + Stamp() + " " + std::to_string(exitCode & 255) + "\n");
  CloseFile();
}

bool IsRecording() { return state.fd >= 0; }

// --- playing back ------------------------------------------------------------------

void StartPlaying(Recording recording) {
  CloseFile();
  state = RecordingState{};
  state.played = std::move(recording);
  state.playing = true;
  state.startUs = device::Micros();
  const auto& ev = state.played.events;
  if (!ev.empty() && ev.back().kind == Event::kEnd) {
    state.ends = true;
    state.endPoint = ev.back().point;
    state.endAtMs = ev.back().atMs;
    state.endCode = static_cast<int>(ev.back().value);
  } else if (!ev.empty()) {
    state.lastPoint = ev.back().point;
  }
}

Outcome FinishPlaying() {
  Outcome o = state.outcome;
  if (state.playing && !state.outcome.ended) {
    // The program ended by itself: it must have taken everything before the end.
    const Event* e = NextEvent();
    if (e != nullptr && e->kind != Event::kEnd)
      o = {Outcome::kMismatch,
           "the recording does not fit this game: the game ended at " + PointText() + ", before line " +
               std::to_string(e->line),
           false};
    else if (!state.played.whole)
      o = {Outcome::kStopped, CutWhy(), false};
  }
  state = RecordingState{};
  return o;
}

bool IsPlaying() { return state.playing; }

// --- the keyboard's and the generator's side -------------------------------------

void BeginPoint(Point kind) {
  ++state.point;
  state.kind = kind;
  if (state.fd >= 0 && kind == Point::kDelay && ElapsedUs() - state.lastTimeUs >= kPaceUs) {
    state.lastTimeUs = ElapsedUs();
    WriteLine("time " + Stamp() + "\n");
  }
  if (!state.playing) return;
  const Event* e = NextEvent();
  if (e != nullptr && e->kind != Event::kEnd && e->point < state.point)
    Mismatch("line " + std::to_string(e->line) + " was never taken in (the game is at " + PointText() + ")");
  if (state.ends && state.point > state.endPoint) EndShowing(Outcome::kWhole, state.endCode);
  if (!state.ends && state.point > state.lastPoint) StopWhereCut();
  // The point began when the session's did: what the program drew since
  // its last wait is shown then.
  for (e = NextEvent(); e != nullptr && e->kind == Event::kTime && e->point == state.point; e = NextEvent()) {
    WaitUnshownUntil(e->atMs);
    ++state.next;
  }
}

device::Event PlayEvent(std::int64_t timeoutUs, bool show) {
  if (const Event* key = KeyHere()) {
    if (show && state.kind != Point::kPoll) {
      // A read or a delay took every key of its point in before it ended,
      // so it lasted at least until the last of them came: the playback
      // waits for that moment too, which keeps it at the session's pace
      // (the session's drawing and presenting took time that the
      // playback's virtual clock does not count).
      std::uint64_t lastMs = key->atMs;
      for (std::size_t i = state.next; i < state.played.events.size(); ++i) {
        const Event& k = state.played.events[i];
        if (k.kind != Event::kKey || k.point != state.point) break;
        lastMs = k.atMs;
      }
      for (std::uint64_t now = ElapsedUs(); now < lastMs * 1000u; now = ElapsedUs())
        DeviceWait(static_cast<std::int64_t>(lastMs * 1000u - now), true);
    }
    // A poll does not wait: it hands its keys at once, as it took them.
    DeviceWait(0, show);
    ++state.next;
    device::Event out;
    out.kind = device::Event::kKey;
    out.key = key->key;
    return out;
  }
  if (state.ends && state.point == state.endPoint) {
    // The program ended during this point, at the recorded time.
    const std::uint64_t endUs = state.endAtMs * 1000u;
    std::uint64_t now = ElapsedUs();
    if (now >= endUs) EndShowing(Outcome::kWhole, state.endCode);
    const auto left = static_cast<std::int64_t>(endUs - now);
    DeviceWait(timeoutUs < 0 ? left : std::min(timeoutUs, left), show);
    if (ElapsedUs() >= endUs) EndShowing(Outcome::kWhole, state.endCode);
    return {};
  }
  if (timeoutUs < 0) {
    // A blocking read with no key left at its point.
    if (!state.ends && state.point >= state.lastPoint) StopWhereCut();
    const Event* e = NextEvent();
    Mismatch("the game waits for a key at " + PointText() + ", where the recording has none" +
             (e != nullptr ? " (the next is at line " + std::to_string(e->line) + ")" : std::string()));
  }
  DeviceWait(timeoutUs, show);
  return {};
}

void KeyTakenIn(device::KeyPress key) {
  if (state.fd < 0) return;
  std::string line = "key " + Stamp() + " " + std::to_string(key.code);
  if (key.code == 0 || key.scan != 0) line += " " + std::to_string(key.scan);
  WriteLine(line + "\n");
}

std::uint32_t TimeOfDay() {
  if (state.playing) {
    const Event* e = NextEvent();
    if (e != nullptr && e->kind == Event::kTimeOfDay && e->point == state.point) {
      ++state.next;
      return e->value;
    }
    // Past the last event: where the program ended, or where the recording is cut.
    if (state.ends && e->kind == Event::kEnd && state.point == state.endPoint)
      EndShowing(Outcome::kWhole, state.endCode);
    if (!state.ends && e == nullptr && state.point >= state.lastPoint) StopWhereCut();
    Mismatch("the game reads the time of day at " + PointText() + ", where the recording has " +
             (e != nullptr ? "line " + std::to_string(e->line) : std::string("nothing more")));
  }
  const std::uint32_t value = device::TimeOfDayMs();
  if (state.fd >= 0) WriteLine("time-of-day " + Stamp() + " " + std::to_string(value) + "\n");
  return value;
}

}  // namespace rec
