// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Playing recordings back. See playback.h.
#include "session/playback.h"

#include <algorithm>
#include <utility>

#include "machine/runtime.h"
#include "machine/wait.h"

namespace session {
namespace {

constexpr std::uint8_t kEscapeCode = 27;

// --- the next thing to do ------------------------------------------------------

const Event* NextEvent(const Playback& p) {
  const auto& ev = p.recording.events;
  return p.next < ev.size() ? &ev[p.next] : nullptr;
}

// A whole recording ends with its end event; one cut short ends with its
// last whole event, whose point is the last the session surely reached.
const Event* EndEvent(const Playback& p) {
  const auto& ev = p.recording.events;
  return !ev.empty() && ev.back().kind == Event::kEnd ? &ev.back() : nullptr;
}
std::uint64_t LastPoint(const Playback& p) {
  return p.recording.events.empty() ? 0 : p.recording.events.back().point;
}

std::string PointText(const Playback& p) { return "input point " + std::to_string(p.point); }

Step End(Outcome::Kind kind, int code, std::string why = {}, bool showFirst = false) {
  Step s;
  s.kind = Step::kEnd;
  s.exitCode = code;
  s.show = showFirst;
  s.outcome = {kind, std::move(why), true};
  return s;
}

// Where and why a recording that is not whole stops.
std::string CutWhy(const Playback& p) {
  return p.recording.problem + "; played as far as line " + std::to_string(p.recording.stopLine - 1);
}

// A recording cut short ends at the first input point past its last whole
// event: the session got at least that far, so the screen it had drawn by
// then is shown first.
Step StopWhereCut(const Playback& p) { return End(Outcome::kStopped, base::kPlaybackStopped, CutWhy(p), true); }

// The session's end. Text after the end line damages the recording, which
// then ends as one cut short does, saying where.
Step Whole(const Playback& p, const Event& end) {
  return p.recording.whole ? End(Outcome::kWhole, static_cast<int>(end.value)) : StopWhereCut(p);
}

Step Mismatch(const std::string& what) {
  return End(Outcome::kMismatch, base::kPlaybackStopped, "the recording does not fit this game: " + what);
}

Step Wait(Step::Kind kind, std::uint64_t atUs, bool show) {
  Step s;
  s.kind = kind;
  s.atUs = atUs;
  s.show = show;
  return s;
}

// The session ended inside a wait of its end point, at the end's moment. A
// program that gets past that wait sooner (its delay began a little early:
// the session's drawing took time the device's clock does not count) waits
// for the moment, showing nothing new, so it ends when the session did.
Step WholeAt(const Playback& p, const Event& end, std::uint64_t nowUs) {
  if (nowUs < end.atMs * 1000u) return Wait(Step::kWaitUntil, end.atMs * 1000u, false);
  return Whole(p, end);
}

Step OnBegin(Playback& p, std::uint64_t nowUs) {
  const Event* e = NextEvent(p);
  const Event* end = EndEvent(p);
  if (e != nullptr && e->kind != Event::kEnd && e->point < p.point)
    return Mismatch("line " + std::to_string(e->line) + " was never taken in (the game is at " + PointText(p) + ")");
  if (end != nullptr && p.point > end->point) return WholeAt(p, *end, nowUs);
  if (end == nullptr && p.point > LastPoint(p)) return StopWhereCut(p);
  // The point began when the session's did: what the program drew since
  // its last wait is shown then.
  if (e != nullptr && e->kind == Event::kTime && e->point == p.point) {
    ++p.next;
    return Wait(Step::kWaitUntil, e->atMs * 1000u, false);
  }
  return {};
}

Step OnEvent(Playback& p, const Ask& ask, std::uint64_t nowUs) {
  const Event* e = NextEvent(p);
  const Event* end = EndEvent(p);
  if (e != nullptr && e->kind == Event::kKey && e->point == p.point) {
    if (ask.show && p.kind != machine::InputPoint::kPoll) {
      // A read or a delay took every key of its point in before it ended,
      // so it lasted at least until the last of them came: the playback
      // waits for that moment too, which keeps it at the session's pace
      // (the session's drawing and presenting took time that the
      // playback's virtual clock does not count). A poll hands its keys at
      // once, as it took them.
      std::uint64_t lastMs = e->atMs;
      for (std::size_t i = p.next; i < p.recording.events.size(); ++i) {
        const Event& k = p.recording.events[i];
        if (k.kind != Event::kKey || k.point != p.point) break;
        lastMs = k.atMs;
      }
      if (nowUs < lastMs * 1000u) return Wait(Step::kWaitUntil, lastMs * 1000u, true);
    }
    ++p.next;
    Step s;
    s.kind = Step::kKey;
    s.key = e->key;
    return s;
  }
  if (end != nullptr && p.point == end->point) {
    // The program ended during this point, at the recorded time.
    if (nowUs >= end->atMs * 1000u) return Whole(p, *end);
    if (ask.waited) return {};
    return Wait(Step::kWaitOnce, std::min(end->atMs * 1000u, ask.untilUs), ask.show);
  }
  if (ask.untilUs == Ask::kNoLimit) {
    // A blocking read with no key left at its point.
    if (end == nullptr && p.point >= LastPoint(p)) return StopWhereCut(p);
    return Mismatch("the game waits for a key at " + PointText(p) + ", where the recording has none" +
                    (e != nullptr ? " (the next is at line " + std::to_string(e->line) + ")" : std::string()));
  }
  if (ask.waited) return {};
  return Wait(Step::kWaitOnce, ask.untilUs, ask.show);
}

Step OnTimeOfDay(Playback& p, std::uint64_t nowUs) {
  const Event* e = NextEvent(p);
  const Event* end = EndEvent(p);
  if (e != nullptr && e->kind == Event::kTimeOfDay && e->point == p.point) {
    ++p.next;
    Step s;
    s.kind = Step::kTimeOfDay;
    s.value = e->value;
    return s;
  }
  // Past the last event: where the program ended, or where the recording is cut.
  if (end != nullptr && e == end && p.point == end->point) return WholeAt(p, *end, nowUs);
  if (end == nullptr && e == nullptr && p.point >= LastPoint(p)) return StopWhereCut(p);
  return Mismatch("the game reads the time of day at " + PointText(p) + ", where the recording has " +
                  (e != nullptr ? "line " + std::to_string(e->line) : std::string("nothing more")));
}

// The program ended by itself: it must have taken everything before the end.
Step OnProgramEnded(const Playback& p) {
  const Event* e = NextEvent(p);
  Step s;
  if (e != nullptr && e->kind != Event::kEnd)
    s = Mismatch("the game ended at " + PointText(p) + ", before line " + std::to_string(e->line));
  else if (!p.recording.whole)
    s = End(Outcome::kStopped, base::kPlaybackStopped, CutWhy(p));
  else
    return {};
  s.outcome.ended = false;
  return s;
}

// --- the keyboard's tap --------------------------------------------------------

struct PlaybackState {
  bool playing = false;
  Playback playback;
  std::uint64_t startUs = 0;  // the device clock when the showing began
  Outcome outcome;            // set (ended) when the playback itself ended the program
};
PlaybackState state;

std::uint64_t ElapsedUs() { return devices::Micros() - state.startUs; }

[[noreturn]] void EndShowing(const Outcome& outcome, int code) {
  state.outcome = outcome;
  machine::EndProgram(code);
}

// The device's wait or look during a playback: the viewer's keys do
// nothing but Escape, which ends the showing. A close or a stop ends the
// program in the wait itself; the showing notes that the viewer ended it.
void DeviceWait(std::int64_t timeoutUs, bool show) {
  devices::Event e;
  try {
    e = show ? machine::ShowAndWait(timeoutUs) : machine::LookForEvent(timeoutUs);
  } catch (const machine::ProgramExit&) {  // noted, and passed on to the program's entry
    state.outcome = {Outcome::kViewerEnded, {}, true};
    throw;
  }
  if (e.kind == devices::Event::kKey && e.key.code == kEscapeCode) EndShowing({Outcome::kViewerEnded, {}, true}, 0);
}

// Does what `ask` leads to until the playback hands something out or lets
// the program go on.
Step Follow(Ask ask) {
  for (;;) {
    const Step s = NextStep(state.playback, ask, ElapsedUs());
    switch (s.kind) {
      case Step::kWaitUntil:  // however often the device wakes
        for (std::uint64_t now = ElapsedUs(); now < s.atUs; now = ElapsedUs())
          DeviceWait(static_cast<std::int64_t>(s.atUs - now), s.show);
        break;
      case Step::kWaitOnce: {
        const std::uint64_t now = ElapsedUs();
        DeviceWait(static_cast<std::int64_t>(s.atUs > now ? s.atUs - now : 0), s.show);
        ask.waited = true;
        break;
      }
      case Step::kEnd:
        if (s.show) DeviceWait(0, true);
        EndShowing(s.outcome, s.exitCode);
      default: return s;
    }
  }
}

void BeginPoint(machine::InputPoint kind) {
  ++state.playback.point;
  state.playback.kind = kind;
  Follow({Ask::kBegin});
}

devices::Event PlayEvent(std::int64_t timeoutUs, bool show) {
  Ask ask{Ask::kEvent, show};
  if (timeoutUs >= 0) ask.untilUs = ElapsedUs() + static_cast<std::uint64_t>(timeoutUs);
  const Step s = Follow(ask);
  if (s.kind != Step::kKey) return {};
  DeviceWait(0, show);
  devices::Event out;
  out.kind = devices::Event::kKey;
  out.key = s.key;
  return out;
}

std::uint32_t TimeOfDay() { return Follow({Ask::kTimeOfDay}).value; }

constexpr machine::InputTap kTap{BeginPoint, PlayEvent, nullptr, TimeOfDay};

}  // namespace

Step NextStep(Playback& p, const Ask& ask, std::uint64_t nowUs) {
  switch (ask.kind) {
    case Ask::kBegin: return OnBegin(p, nowUs);
    case Ask::kEvent: return OnEvent(p, ask, nowUs);
    case Ask::kTimeOfDay: return OnTimeOfDay(p, nowUs);
    case Ask::kProgramEnded: return OnProgramEnded(p);
  }
  return {};
}

void StartPlaying(Recording recording) {
  ResetRecording();
  state = PlaybackState{};
  state.playing = true;
  state.playback.recording = std::move(recording);
  state.startUs = devices::Micros();
  machine::SetInputTap(&kTap);
}

Outcome FinishPlaying() {
  Outcome o = state.outcome;
  if (state.playing && !o.ended) {
    const Step s = NextStep(state.playback, {Ask::kProgramEnded}, ElapsedUs());
    if (s.kind == Step::kEnd) o = s.outcome;
  }
  ResetPlayback();
  return o;
}

void ResetPlayback() {
  if (state.playing) machine::SetInputTap(nullptr);
  state = PlaybackState{};
}

}  // namespace session
