// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The playback's next step, as a table: what a recording at a given input
// point and moment tells the program to do.
#include <gtest/gtest.h>

#include <string>

#include "session/playback.h"

namespace {

using machine::InputPoint;
using session::Ask;
using session::Step;

// Keys at points 1 (a read, two keys) and 3 (a poll), a time line at point
// 4, the pieces' seed at 5, the end at 6.
constexpr const char* kWhole =
    "mozaikon-recording 1\n"
    "key 1 @100 13\n"
    "key 1 @120 0 80\n"
    "key 3 @300 32\n"
    "time 4 @400\n"
    "time-of-day 5 @500 777\n"
    "end 6 @900 3\n";
// The same, cut short after the time line.
constexpr const char* kCut =
    "mozaikon-recording 1\n"
    "key 1 @100 13\n"
    "key 1 @120 0 80\n"
    "key 3 @300 32\n"
    "time 4 @400\n"
    "time-of-day 5 @5";

// A delay at point 2 (from 0 ms, 250 ms long) whose key came at 300 ms,
// and a read at point 4 whose key came at 700 ms.
constexpr const char* kLateKey =
    "mozaikon-recording 1\n"
    "key 2 @300 13\n"
    "key 4 @700 13\n"
    "end 5 @800 0\n";
// The whole one with text after its end line.
const std::string kTrailed = std::string(kWhole) + "x";

session::Playback At(const char* text, std::uint64_t point, InputPoint kind, std::size_t next) {
  session::Playback p;
  std::string error;
  EXPECT_TRUE(session::ParseRecording(text, p.recording, error)) << error;
  p.point = point;
  p.kind = kind;
  p.next = next;
  return p;
}

struct Case {
  const char* name;
  const char* text;
  std::uint64_t point;
  InputPoint kind;
  std::size_t next;  // the next event to hand out
  Ask ask;
  std::uint64_t nowMs;
  Step::Kind step;
  std::uint64_t atMs = 0;  // for the waits
  int code = 0;            // for kEnd: the exit code; for kKey: the key's code
  session::Outcome::Kind outcome = session::Outcome::kWhole;
  std::size_t nextAfter = 0;
};

constexpr Ask kShownRead{Ask::kEvent, true};
constexpr Ask kLook{Ask::kEvent, false, 0};
const InputPoint R = InputPoint::kRead, P = InputPoint::kPoll, D = InputPoint::kDelay;

const Case kCases[] = {
    // A read waits, showing the canvas, until the last key of its point came.
    {"ReadWaitsForItsLastKey", kWhole, 1, R, 0, kShownRead, 50, Step::kWaitUntil, 120, 0, {}, 0},
    {"ReadThenHandsItsKeys", kWhole, 1, R, 1, kShownRead, 120, Step::kKey, 0, 0, {}, 2},
    {"ALookHandsAtOnce", kWhole, 1, R, 0, kLook, 0, Step::kKey, 0, 13, {}, 1},
    {"APollHandsAtOnce", kWhole, 3, P, 2, kShownRead, 0, Step::kKey, 0, 32, {}, 3},
    {"AReadWithNoKeyThereDoesNotFit", kWhole, 2, R, 2, kShownRead, 200, Step::kEnd, 0, 252, session::Outcome::kMismatch, 2},
    {"ADelayWithNoKeyWaitsOnce", kWhole, 2, D, 2, {Ask::kEvent, true, 250'000}, 200, Step::kWaitOnce, 250, 0, {}, 2},
    {"ADelayThatWaitedGoesOn", kWhole, 2, D, 2, {Ask::kEvent, true, 250'000, true}, 250, Step::kGoOn, 0, 0, {}, 2},
    // A time line makes its point begin at its moment, unshown.
    {"ATimeLineWaitsUnshown", kWhole, 4, D, 3, {Ask::kBegin}, 310, Step::kWaitUntil, 400, 0, {}, 4},
    {"AKeyLeftBehindDoesNotFit", kWhole, 2, R, 0, {Ask::kBegin}, 0, Step::kEnd, 0, 252, session::Outcome::kMismatch, 0},
    {"TheSeedAtItsPoint", kWhole, 5, D, 4, {Ask::kTimeOfDay}, 500, Step::kTimeOfDay, 0, 0, {}, 5},
    {"ASeedElsewhereDoesNotFit", kWhole, 4, D, 4, {Ask::kTimeOfDay}, 500, Step::kEnd, 0, 252, session::Outcome::kMismatch, 4},
    // The end: at its recorded moment within its point, or at the point past it.
    {"TheEndPointWaitsForItsMoment", kWhole, 6, D, 5, {Ask::kEvent, true, 2'000'000}, 600, Step::kWaitOnce, 900, 0, {}, 5},
    {"TheEndPointEndsAtItsMoment", kWhole, 6, D, 5, {Ask::kEvent, true, 2'000'000, true}, 900, Step::kEnd, 0, 3, {}, 5},
    {"PastTheEndPointEnds", kWhole, 7, R, 5, {Ask::kBegin}, 950, Step::kEnd, 0, 3, {}, 5},
    {"PastTheEndPointSoonerWaitsUnshown", kWhole, 7, R, 5, {Ask::kBegin}, 850, Step::kWaitUntil, 900, 0, {}, 5},
    {"TheSeedAtTheEndPointSoonerWaitsToo", kWhole, 6, D, 5, {Ask::kTimeOfDay}, 850, Step::kWaitUntil, 900, 0, {}, 5},
    {"TheSeedAtTheEndPointAtItsMomentEnds", kWhole, 6, D, 5, {Ask::kTimeOfDay}, 900, Step::kEnd, 0, 3, {}, 5},
    {"ASeedBeforeTheEndPointDoesNotFit", kWhole, 5, D, 5, {Ask::kTimeOfDay}, 850, Step::kEnd, 0, 252, session::Outcome::kMismatch, 5},
    {"TheProgramEndingBeforeTheEndDoesNotFit", kWhole, 4, D, 4, {Ask::kProgramEnded}, 500, Step::kEnd, 0, 252, session::Outcome::kMismatch, 4},
    {"TheProgramEndingAtTheEndIsWhole", kWhole, 6, D, 5, {Ask::kProgramEnded}, 500, Step::kGoOn, 0, 0, {}, 5},
    // A cut recording stops at the first point past its last whole event.
    {"ACutOneGoesOnToItsLastPoint", kCut, 4, D, 4, {Ask::kBegin}, 400, Step::kGoOn, 0, 0, {}, 4},
    {"ACutOneStopsPastIt", kCut, 5, D, 4, {Ask::kBegin}, 400, Step::kEnd, 0, 252, session::Outcome::kStopped, 4},
    {"ACutOneStopsAtAReadWithNothingLeft", kCut, 4, R, 4, kShownRead, 400, Step::kEnd, 0, 252, session::Outcome::kStopped, 4},
    {"ACutOneStopsWhereItsSeedIsMissing", kCut, 4, D, 4, {Ask::kTimeOfDay}, 400, Step::kEnd, 0, 252, session::Outcome::kStopped, 4},
    // A delay took its key in after its own end (the session drew slowly):
    // it lasts until the key came, not only to its end.
    {"ADelaysLateKeyIsWaitedFor", kLateKey, 2, D, 0, {Ask::kEvent, true, 250'000}, 200, Step::kWaitUntil, 300, 0, {}, 0},
    {"ADelaysLateKeyComesAtItsMoment", kLateKey, 2, D, 0, {Ask::kEvent, true, 250'000}, 300, Step::kKey, 0, 13, {}, 1},
    {"AReadsLateKeyIsWaitedFor", kLateKey, 4, R, 1, kShownRead, 600, Step::kWaitUntil, 700, 0, {}, 1},
    // Text after the end line: the end comes as recorded, but as a stop.
    {"TextAfterTheEndStopsAtTheEnd", kTrailed.c_str(), 7, R, 5, {Ask::kBegin}, 950, Step::kEnd, 0, 252, session::Outcome::kStopped, 5},
    {"TextAfterTheEndStopsAtTheEndsMoment", kTrailed.c_str(), 6, D, 5, {Ask::kEvent, true, 2'000'000, true}, 900, Step::kEnd, 0, 252, session::Outcome::kStopped, 5},
    {"TextAfterTheEndStopsTheProgramsEnd", kTrailed.c_str(), 6, D, 5, {Ask::kProgramEnded}, 900, Step::kEnd, 0, 252, session::Outcome::kStopped, 5},
};

class NextStep : public ::testing::TestWithParam<Case> {};

TEST_P(NextStep, Is) {
  const Case& c = GetParam();
  session::Playback p = At(c.text, c.point, c.kind, c.next);
  const Step s = session::NextStep(p, c.ask, c.nowMs * 1000);
  ASSERT_EQ(s.kind, c.step);
  EXPECT_EQ(p.next, c.nextAfter);
  if (s.kind == Step::kWaitUntil || s.kind == Step::kWaitOnce) {
    EXPECT_EQ(s.atUs, c.atMs * 1000);
  }
  if (s.kind == Step::kKey) {
    EXPECT_EQ(s.key.code, c.code);
  }
  if (s.kind == Step::kTimeOfDay) {
    EXPECT_EQ(s.value, 777u);
  }
  if (s.kind == Step::kEnd) {
    EXPECT_EQ(s.exitCode, c.code);
    EXPECT_EQ(s.outcome.kind, c.outcome);
    EXPECT_EQ(s.outcome.why.empty(), c.outcome == session::Outcome::kWhole) << s.outcome.why;
    // Only a stop where the recording is cut shows the screen drawn by then.
    EXPECT_EQ(s.show, c.outcome == session::Outcome::kStopped && c.ask.kind != Ask::kProgramEnded);
    EXPECT_EQ(s.outcome.ended, c.ask.kind != Ask::kProgramEnded);
  }
}

INSTANTIATE_TEST_SUITE_P(Playback, NextStep, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
