// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Whole sessions recorded and played back in-process: the recording a
// session leaves, the frames its playback shows (the same ones, at the same
// moments, whatever the device's waits did while it was made), where a
// playback ends, what the viewer's keys do, and the files that cannot be
// recorded to or played.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "devices/script/device_script.h"
#include "session/recording.h"
#include "shell/program.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

struct Shown {
  std::uint64_t hash;  // of the pixels (0 for the text screen)
  std::uint64_t atMs;
  bool operator==(const Shown&) const = default;
};

std::uint64_t Hash(const std::uint8_t* p) {
  std::uint64_t h = 1469598103934665603ULL;
  for (int i = 0; i < 640 * 480; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  return h;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The lines of `text` from the first to `count` (all when negative), each with its line end.
std::string FirstLines(const std::string& text, int count) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; count-- != 0 && std::getline(in, line);) out += line + "\n";
  return out;
}

const devices::KeyPress kEnter = devices::script::Char(13);
const devices::KeyPress kDown = devices::script::Extended(80), kLeft = devices::script::Extended(75), kRight = devices::script::Extended(77);

class RecordPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = support::ScratchFolder();
    file_ = dir_ / "game.rec";
    Fresh();
  }
  void TearDown() override {
    devices::script::Reset();
  }

  // A fresh device that notes every frame presented.
  void Fresh() {
    devices::script::Reset();
    shown_.clear();
    devices::script::OnPresent([this](const std::uint8_t* p, std::uint64_t at) { shown_.push_back({p ? Hash(p) : 0, at}); });
  }

  // A game at "5. Very Fast" (150 ms) with moves and turns, some during the
  // delays and a burst of 20 that overflows the queue, then "q", the score
  // box, and "4. Quit". Its pieces come from the time of day 08:30.
  static void Session() {
    devices::script::SetTimeOfDay(8u * 3600u * 1000u + 30u * 60u * 1000u);
    std::uint64_t t = 400;
    devices::script::PushKeyAt(t, kEnter);               // the title
    devices::script::PushKeyAt(t += 700, kEnter);        // "1. Play the game"
    for (int i = 0; i < 4; ++i) devices::script::PushKeyAt(t += 120, kDown);
    devices::script::PushKeyAt(t += 300, kEnter);        // "5. Very Fast"
    const devices::KeyPress moves[] = {kLeft, kLeft, devices::script::Char(' '), kRight, kRight, kRight, devices::script::Char(' ')};
    for (int round = 0; round < 6; ++round)
      for (const auto& k : moves) devices::script::PushKeyAt(t += 37 + 11 * round, k);
    for (int i = 0; i < 20; ++i) devices::script::PushKeyAt(t + 500, i % 2 ? kLeft : devices::script::Char(' '));
    devices::script::PushKeyAt(t += 4000, devices::script::Char('q'));
    devices::script::PushKeyAt(t += 1500, kEnter);       // the score box
    for (int i = 0; i < 3; ++i) devices::script::PushKeyAt(t += 200, kDown);
    devices::script::PushKeyAt(t += 200, kEnter);        // "4. Quit"
  }

  // Records Session() into file_ and returns its exit code.
  int RecordSession(bool wakeEarly) {
    Fresh();
    Session();
    devices::script::WakeEarly(wakeEarly);
    return shell::RunRecorded(file_.string(), true);
  }

  fs::path dir_, file_;
  std::vector<Shown> shown_;
};

TEST_F(RecordPlay, ARecordingNamesEachKeysInputPointNotTheDevicesWaits) {
  ASSERT_EQ(RecordSession(false), 0);
  const std::string steady = ReadAll(file_);
  ASSERT_EQ(RecordSession(true), 0) << "the same session on a device whose waits wake early";
  EXPECT_EQ(ReadAll(file_), steady);

  std::istringstream in(steady);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "mozaikon-recording 1");
  std::getline(in, line);
  EXPECT_EQ(line, "key 1 @400 13") << "the title's read, the first input point";
  int keys = 0, times = 0;
  std::string last;
  while (std::getline(in, line)) {
    keys += line.starts_with("key ");
    times += line.starts_with("time-of-day ");
    last = line;
  }
  EXPECT_EQ(keys, 7 + 7 * 6 + 20 + 6 - 1) << "every key the keyboard took in, the dropped ones too";
  EXPECT_EQ(times, 1);
  EXPECT_TRUE(last.starts_with("end ") && last.ends_with(" 0")) << last;
  session::Recording r;
  std::string error;
  ASSERT_TRUE(session::ParseRecording(steady, r, error)) << error;
  EXPECT_TRUE(r.whole) << r.problem;
  EXPECT_EQ(r.events[7].kind, session::Event::kTimeOfDay) << "after the speed menu's read";
  EXPECT_EQ(r.events[7].point, r.events[6].point);
  EXPECT_EQ(r.events[7].value, 8u * 3600u * 1000u + 30u * 60u * 1000u + r.events[7].atMs);
}

TEST_F(RecordPlay, PlaybackShowsTheRecordedFramesAtTheirMomentsWithTheSameScore) {
  ASSERT_EQ(RecordSession(true), 0);
  const std::vector<Shown> recorded = shown_;
  const std::int16_t score = game::Score;
  ASSERT_GT(recorded.size(), 50u);

  Fresh();
  devices::script::SetTimeOfDay(3u * 3600u * 1000u);  // the recording's own time of day counts
  EXPECT_EQ(shell::PlayRecording(file_.string()), 0);
  EXPECT_EQ(devices::script::ErrorText(), "");
  EXPECT_EQ(shown_, recorded);
  EXPECT_EQ(game::Score, score);
}

// Where the session ran slower than the playback's clock (its drawing took
// time), the playback follows the recorded times: a time line 250 ms later
// starts its delay, and every frame after it, 250 ms later too.
TEST_F(RecordPlay, PlaybackKeepsThePaceOfTheSessionsTimeLines) {
  ASSERT_EQ(RecordSession(false), 0);
  const std::vector<Shown> whole = shown_;
  std::string slower;
  std::uint64_t from = 0;
  std::istringstream in(ReadAll(file_));
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(" @");
    if (from == 0 && line.starts_with("time ")) from = std::stoull(line.substr(at + 2));
    if (from != 0) {
      const std::size_t end = line.find(' ', at + 2);
      const std::uint64_t ms = std::stoull(line.substr(at + 2, end - at - 2)) + 250;
      line = line.substr(0, at + 2) + std::to_string(ms) + (end == std::string::npos ? "" : line.substr(end));
    }
    slower += line + "\n";
  }
  ASSERT_GT(from, 0u) << "the session has a time line";
  WriteAll(file_, slower);
  Fresh();
  EXPECT_EQ(shell::PlayRecording(file_.string()), 0);
  ASSERT_EQ(shown_.size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(shown_[i].hash, whole[i].hash) << "frame " << i;
    EXPECT_EQ(shown_[i].atMs, whole[i].atMs + (whole[i].atMs >= from ? 250 : 0)) << "frame " << i;
  }
}

// A session that ended in a wait (the window closed, a stop signal, a
// script run out) ends its playback at the same point and moment.
TEST_F(RecordPlay, PlaybackEndsWhereTheSessionEnded) {
  ASSERT_EQ(RecordSession(false), 0);
  const std::vector<Shown> whole = shown_;
  const std::string text = ReadAll(file_);
  std::vector<std::string> lines{""};  // from line 1
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  session::Recording r;
  std::string error;
  ASSERT_TRUE(session::ParseRecording(text, r, error));

  struct Case {
    const char* what;
    std::uint64_t point;
    std::uint64_t atMs;
  };
  // The time of day is read after the speed menu's read; the game's first
  // poll for a key and its first fall delay follow.
  const session::Event& seed = r.events[7];
  const session::Event& boxKey = r.events[r.events.size() - 6];  // the key that closes the score box
  const Case cases[] = {
      {"in the title's read", 1, 250},
      {"in the game's first fall delay", seed.point + 2, seed.atMs + 80},
      // The session's delay lasted longer than the playback's (its drawing
      // took time): the playback waits past the delay for the end's moment.
      {"just past the first fall delay's end", seed.point + 2, seed.atMs + 400},
      {"at the score box", boxKey.point, boxKey.atMs - 700},
  };
  for (const Case& c : cases) {
    std::string cut = lines[1];
    for (const session::Event& e : r.events)
      if (e.kind != session::Event::kEnd && (e.point < c.point || (e.point == c.point && e.atMs <= c.atMs)))
        cut += lines[static_cast<std::size_t>(e.line)];
    cut += "end " + std::to_string(c.point) + " @" + std::to_string(c.atMs) + " 0\n";
    WriteAll(file_, cut);
    Fresh();
    EXPECT_EQ(shell::PlayRecording(file_.string()), 0) << c.what;
    EXPECT_EQ(devices::script::ErrorText(), "") << c.what;
    EXPECT_EQ(devices::script::Now(), c.atMs) << c.what;
    ASSERT_FALSE(shown_.empty());
    ASSERT_LT(shown_.size(), whole.size());
    EXPECT_EQ(shown_, std::vector<Shown>(whole.begin(), whole.begin() + static_cast<long>(shown_.size()))) << c.what;
    EXPECT_LE(shown_.back().atMs, c.atMs) << c.what;
  }
}

TEST_F(RecordPlay, ACutOrDamagedRecordingPlaysAsFarAsItIsWholeAndSaysWhere) {
  ASSERT_EQ(RecordSession(false), 0);
  const std::vector<Shown> whole = shown_;
  const std::string text = ReadAll(file_);
  const std::string first20 = FirstLines(text, 20);
  struct Case {
    std::string text;
    std::string said;
  };
  const Case cases[] = {
      {first20, "line 21: the end line is missing (the recording is cut short); played as far as line 20"},
      {first20 + "key 19 @5", "line 21: cut short (the line has no end); played as far as line 20"},
      {first20 + "key 19 @x 13\n" + text.substr(first20.size()),
       "line 21: \"@x\" is not a time (@MS); played as far as line 20"},
      {first20 + "key 2 @5000 13\n", "line 21: input point 2 comes before the previous line's "},
      {"mozaikon-recording 1\n", "line 2: the end line is missing (the recording is cut short); played as far as line 1"},
  };
  for (const Case& c : cases) {
    WriteAll(file_, c.text);
    Fresh();
    EXPECT_EQ(shell::PlayRecording(file_.string()), 1) << c.said;
    const std::string& err = devices::script::ErrorText();
    EXPECT_TRUE(err.starts_with("mozaikon: " + file_.string() + ": " + c.said)) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    ASSERT_FALSE(shown_.empty()) << c.said;
    ASSERT_LT(shown_.size(), whole.size());
    EXPECT_EQ(shown_, std::vector<Shown>(whole.begin(), whole.begin() + static_cast<long>(shown_.size()))) << c.said;
  }
}

// Text after the end line (a line, or a last line without its end): the
// whole session shows, then the showing ends as a damaged one does.
TEST_F(RecordPlay, TextAfterTheEndLineShowsAllAndSaysWhereItStops) {
  ASSERT_EQ(RecordSession(false), 0);
  const std::vector<Shown> whole = shown_;
  const std::string text = ReadAll(file_);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  for (const std::string tail : {"x\n", "x"}) {
    WriteAll(file_, text + tail);
    Fresh();
    EXPECT_EQ(shell::PlayRecording(file_.string()), 1) << tail;
    EXPECT_EQ(devices::script::ErrorText(), "mozaikon: " + file_.string() + ": line " + std::to_string(lines + 1) +
                                       ": comes after the end line; played as far as line " + std::to_string(lines) + "\n");
    EXPECT_EQ(shown_, whole) << tail;
  }
}

TEST_F(RecordPlay, TheViewersKeysDoNothingButEscape) {
  ASSERT_EQ(RecordSession(false), 0);
  const std::vector<Shown> whole = shown_;
  Fresh();
  for (std::uint64_t t = 50; t < 12000; t += 333) devices::script::PushKeyAt(t, t % 2 ? kLeft : devices::script::Char('q'));
  EXPECT_EQ(shell::PlayRecording(file_.string()), 0);
  EXPECT_EQ(shown_, whole);

  Fresh();
  devices::script::PushKeyAt(3000, devices::script::Char(27));
  EXPECT_EQ(shell::PlayRecording(file_.string()), 0);
  EXPECT_EQ(devices::script::Now(), 3000u);
  ASSERT_LT(shown_.size(), whole.size());
  EXPECT_EQ(shown_, std::vector<Shown>(whole.begin(), whole.begin() + static_cast<long>(shown_.size())));
}

TEST_F(RecordPlay, ARecordingThatDoesNotFitTheGameStopsAndSaysSo) {
  const std::pair<const char*, const char*> cases[] = {
      {"mozaikon-recording 1\ntime-of-day 1 @0 5\nend 9 @100 0\n",
       "the recording does not fit this game: the game waits for a key at input point 1, where the "
       "recording has none (the next is at line 2)"},
      {"mozaikon-recording 1\nkey 1 @10 13\nkey 2 @20 13\nkey 3 @30 13\nkey 4 @40 13\nend 9 @900 0\n",
       "the recording does not fit this game: the game reads the time of day at input point 3, where the "
       "recording has line 5"},
      {"mozaikon-recording 1\nkey 1 @10 13\nkey 2 @20 0 80\nkey 3 @30 0 80\nkey 4 @40 0 80\nkey 5 @50 13\n"
       "key 6 @60 13\nend 9 @900 0\n",
       "the recording does not fit this game: the game ended at input point 5, before line 7"},
  };
  for (const auto& [text, said] : cases) {
    WriteAll(file_, text);
    Fresh();
    EXPECT_EQ(shell::PlayRecording(file_.string()), 1) << said;
    EXPECT_EQ(devices::script::ErrorText(), "mozaikon: " + file_.string() + ": " + said + "\n");
  }
}

TEST_F(RecordPlay, FilesThatCannotBeRecordedToOrPlayedEndBeforeAnythingIsShown) {
  WriteAll(file_, "keep me\n");
  const std::string missing = (dir_ / "no-such-folder" / "x.rec").string();
  const std::string script = (dir_ / "keys.txt").string();
  WriteAll(script, "Enter\nDown\n");
  WriteAll(dir_ / "v2.rec", "mozaikon-recording 2\nend 0 @0 0\n");
  struct Case {
    std::function<int()> run;
    std::string said;
  };
  const Case cases[] = {
      {[&] { return shell::RunRecorded(file_.string(), false); },
       "mozaikon: cannot record to " + file_.string() + ": File exists (--force replaces it)\n"},
      {[&] { return shell::RunRecorded(missing, true); }, "mozaikon: cannot record to " + missing + ": No such file or directory\n"},
      {[&] { return shell::RunRecorded(dir_.string(), true); }, "mozaikon: cannot record to " + dir_.string() + ": Is a directory\n"},
      {[&] { return shell::PlayRecording(missing); }, "mozaikon: cannot play " + missing + ": No such file or directory\n"},
      {[&] { return shell::PlayRecording(dir_.string()); }, "mozaikon: cannot play " + dir_.string() + ": Is a directory\n"},
      {[&] { return shell::PlayRecording(script); },
       "mozaikon: cannot play " + script + ": not a recording (its first line is not \"mozaikon-recording 1\")\n"},
      {[&] { return shell::PlayRecording((dir_ / "v2.rec").string()); },
       "mozaikon: cannot play " + (dir_ / "v2.rec").string() +
           ": a recording of version \"2\", which this game cannot play (it plays \"mozaikon-recording 1\")\n"},
  };
  for (const Case& c : cases) {
    Fresh();
    devices::script::PushKeyAt(10, kEnter);
    EXPECT_EQ(c.run(), 2) << c.said;
    EXPECT_EQ(devices::script::ErrorText(), c.said);
    EXPECT_EQ(devices::script::DisplayOpens(), 0) << c.said;
    EXPECT_TRUE(shown_.empty()) << c.said;
  }
  EXPECT_EQ(ReadAll(file_), "keep me\n") << "an existing file stays as it was";

  // With --force it is replaced.
  Fresh();
  Session();
  EXPECT_EQ(shell::RunRecorded(file_.string(), true), 0);
  EXPECT_TRUE(ReadAll(file_).starts_with("mozaikon-recording 1\nkey 1 @400 13\n"));
}

}  // namespace
