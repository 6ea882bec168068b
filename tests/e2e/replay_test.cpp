// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The replay tool's scripts and marks: what a script line means, which
// mistakes it reports, and which frame each mark settles on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "game/game_state.h"
#include "devices/device.h"
#include "base/files.h"
#include "devices/script/device_script.h"
#include "session/playback.h"
#include "session/recording.h"
#include "replay.h"
#include "shell/program.h"
#include "support/scratch.h"

using replay::Frame;
using replay::MarkBook;
using replay::ParseScript;
using replay::ScriptMark;

namespace {

// An expected key: one that types a character has its code and scan 0, while an arrow, page or
// function key has code 0 and only its scan code.
struct KeyCase {
  const char* name;
  int code, scan;
};

TEST(ReplayScript, KeysByName) {
  // "return" and "ESCAPE" show that word names match in any letter case and that a key may have
  // two names. A single letter keeps its case instead: "q" and "Q" give different codes.
  const KeyCase cases[] = {
      {"Enter", 13, 0}, {"return", 13, 0}, {"Space", 32, 0}, {"ESCAPE", 27, 0},
      {"Up", 0, 72},    {"Down", 0, 80},   {"Left", 0, 75},  {"Right", 0, 77},
      {"PageDown", 0, 81}, {"F1", 0, 59},  {"F10", 0, 68},   {"F12", 0, 134},
      {"q", 'q', 0},    {"Q", 'Q', 0},     {"P", 'P', 0},    {"1", '1', 0},
  };
  for (const KeyCase& c : cases) {
    // The assertion after this stops the test on an unknown name, because the optional is
    // dereferenced right below it.
    const auto k = replay::KeyByName(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(k->code, c.code) << c.name;
    EXPECT_EQ(k->scan, c.scan) << c.name;
  }
  for (const char* bad : {"", "Entr", "F13", "qq", " "}) EXPECT_FALSE(replay::KeyByName(bad)) << bad;
}

TEST(ReplayScript, TimesCountsCommentsAndMarks) {
  // With no time given, Enter lands at 0 ms and the three Downs at 1, 2 and 3. "+250" counts from
  // the previous key, so the Spaces come at 500 + 250 = 750 and then at 751. A mark's own time
  // does not move the keys: "q" still follows the last Space at 752, though the mark before it
  // stands at 851.
  const auto r = ParseScript(
      "# the title\n"
      "mark title\n"
      "  Enter   # any key\n"
      "\n"
      "Down *3\n"
      "mark menu\n"
      "Left @500\n"
      "Space +250 *2\n"
      "mark falling +100\n"
      "q\n");
  ASSERT_EQ(r.error, "");
  // Presses are counted after repeats are expanded: 1 + 3 + 1 + 2 + 1 = 8.
  EXPECT_EQ(r.script.presses, 8u);
  std::vector<std::pair<std::uint64_t, int>> keys;
  // The cursor hands out presses one by one with their times until Next returns false. A key
  // without a character code is listed by its scan code, so Down appears as 80.
  replay::KeyCursor cursor(r.script);
  std::uint64_t at = 0;
  machine::KeyPress k;
  while (cursor.Next(at, k)) keys.emplace_back(at, k.code ? k.code : k.scan);
  EXPECT_EQ(cursor.Given(), 8u);
  // Untimed keys follow 1 ms apart; a repeat types its keys 1 ms apart.
  EXPECT_EQ(keys, (std::vector<std::pair<std::uint64_t, int>>{
                      {0, 13}, {1, 80}, {2, 80}, {3, 80}, {500, 75}, {750, 32}, {751, 32}, {752, 'q'}}));
  ASSERT_EQ(r.script.marks.size(), 3u);
  EXPECT_EQ(r.script.marks[0].keysBefore, 0u);
  // The mark follows Enter and three Downs, so it waits for 4 presses, not for 2 script lines.
  EXPECT_EQ(r.script.marks[1].keysBefore, 4u);
  EXPECT_FALSE(r.script.marks[1].atMs);
  // "+100" on a mark counts from the last press of the repeat before it: 751 + 100 = 851.
  EXPECT_EQ(r.script.marks[2].atMs, std::optional<std::uint64_t>(851));
}

TEST(ReplayScript, MistakesNameTheirLine) {
  // Lines are numbered from 1, and the offending word is quoted with its sign, as in "*0". A
  // repeat of zero, a second time on one key and a repeat on a mark are refused, not ignored.
  const std::pair<const char*, const char*> cases[] = {
      {"Enter\nWobble\n", "line 2: unknown key \"Wobble\""},
      {"Enter @500\nDown @100\n", "line 2: time 100 ms comes before the previous key's 500 ms"},
      {"mark a\nmark a\n", "line 2: the mark \"a\" is already taken"},
      {"mark ../x\n", "line 1: \"../x\" cannot name a picture (up to 100 letters, digits, \"-\", \"_\" and \".\")"},
      {"mark\n", "line 1: a mark needs a name"},
      {"Down *0\n", "line 1: unexpected \"*0\""},
      {"mark m *2\n", "line 1: unexpected \"*2\""},
      {"Down @x\n", "line 1: unexpected \"@x\""},
      {"Down @1 @2\n", "line 1: unexpected \"@2\""},
  };
  for (auto [text, error] : cases) {
    const auto r = ParseScript(text);
    EXPECT_EQ(r.error, error) << text;
    // A refused text leaves no half-read script behind, even when earlier lines were good, as in
    // "Enter" before "Wobble".
    EXPECT_TRUE(r.script.text.empty() && r.script.marks.empty()) << text;
  }
}

// Counts and times past their bounds are refused, with the line, before
// anything is expanded or wraps.
TEST(ReplayScript, CountsAndTimesPastTheirBounds) {
  // The limit of 10^16 ms is 10^19 microseconds, which still fits in 64 bits (about 1.8 * 10^19).
  const std::string pastTheEnd = "is past the last time a script may use, 10000000000000000 ms";
  // A word that is out of range itself is quoted. Where the word is fine but the sum is not, the
  // message says "the key" or "the time": an untimed Down after 10^16 would fall at 10^16 + 1, and
  // so would the third press of "@9999999999999999 *5".
  const std::pair<std::string, std::string> cases[] = {
      {"Enter\nEnter *999999999\n",
       "line 2: \"*999999999\" types more than 100000 presses, the most one line may"},
      {"Enter *100001\n", "line 1: \"*100001\" types more than 100000 presses, the most one line may"},
      {"Enter *99999999999999999999999\n",
       "line 1: \"*99999999999999999999999\" types more than 100000 presses, the most one line may"},
      // 18446744073709552 ms is just past the 64-bit microsecond clock.
      {"Enter @18446744073709552\n", "line 1: \"@18446744073709552\" " + pastTheEnd},
      {"Enter @10000000000000001\n", "line 1: \"@10000000000000001\" " + pastTheEnd},
      {"Enter @99999999999999999999999999\n", "line 1: \"@99999999999999999999999999\" " + pastTheEnd},
      {"Enter +18446744073709552\n", "line 1: \"+18446744073709552\" " + pastTheEnd},
      {"Enter @10000000000000000\nDown\n", "line 2: the key " + pastTheEnd},
      {"Enter @9999999999999999 *5\n", "line 1: the key " + pastTheEnd},
      {"Enter @9999999999999999\nDown +2\n", "line 2: the time " + pastTheEnd},
      {"Enter @9999999999999999\nmark late +5\n", "line 2: the time " + pastTheEnd},
  };
  for (const auto& [text, error] : cases) {
    const auto r = ParseScript(text);
    EXPECT_EQ(r.error, error) << text;
    EXPECT_TRUE(r.script.text.empty() && r.script.marks.empty()) << text;
  }
  // The bounds themselves are fine.
  const auto r = ParseScript("Enter *100000\nDown @9999999999999999 *2\nmark end @10000000000000000\n");
  EXPECT_EQ(r.error, "");
  // The second Down falls exactly on 10^16 ms, the last time allowed, and the presses are 100,000
  // + 2.
  EXPECT_EQ(r.script.presses, 100'002u);
}

// A bad word is quoted short and printable, however long or odd it is.
TEST(ReplayScript, MessagesQuoteABadWordShortAndPrintable) {
  const std::string a40(40, 'a');
  // Forty characters are quoted whole, and a forty-first is replaced by "...". A byte order mark
  // is not skipped: its three bytes become part of the first word and are shown as escapes.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(50'000'000, 'x'), "line 1: unknown key \"" + std::string(40, 'x') + "...\""},
      {"Enter\n" + a40 + "\n", "line 2: unknown key \"" + a40 + "\""},
      {"Enter\n" + a40 + "b\n", "line 2: unknown key \"" + a40 + "...\""},
      {"\xef\xbb\xbfmark x\n", "line 1: unknown key \"\\xef\\xbb\\xbfmark\""},
      {"Down @1\x01\n", "line 1: unexpected \"@1\\x01\""},
      {"mark " + std::string(101, 'm') + "\n",
       "line 1: \"" + std::string(40, 'm') + "...\" cannot name a picture (up to 100 letters, digits, "
       "\"-\", \"_\" and \".\")"},
  };
  for (const auto& [text, error] : cases) {
    const auto r = ParseScript(text);
    // Only the first 60 characters go into a failure message, as one of these texts is 50 million
    // characters long.
    EXPECT_EQ(r.error, error) << text.substr(0, 60);
  }
  EXPECT_EQ(ParseScript("mark " + std::string(100, 'm') + "\n").error, "");
  // The limit of 40 counts what is printed, and an escape is never cut: 30 letters and two tabs
  // take 30 + 2 * 4 = 38, and a third tab would make 42.
  EXPECT_EQ(replay::Quoted(std::string(30, 'z') + "\t\t\t"), "\"" + std::string(30, 'z') + "\\x09\\x09...\"");
}

TEST(ReplayScript, TimesOfDay) {
  // The result is in milliseconds since midnight. A fraction is read only after seconds and has at
  // most three digits, so "12:00.5" and "12:00:00.1234" are refused.
  EXPECT_EQ(replay::ParseTimeOfDay("12:00"), 12u * 3600'000u);
  EXPECT_EQ(replay::ParseTimeOfDay("00:00:01.5"), 1500u);
  EXPECT_EQ(replay::ParseTimeOfDay("23:59:59.999"), 86'399'999u);
  for (const char* bad : {"", "12", "24:00", "12:60", "1:2:3:4", "12:00.5", "12:00:00.1234", "a:b"})
    EXPECT_FALSE(replay::ParseTimeOfDay(bad)) << bad;
}

// Frames for the book: their first pixel tells them apart.
Frame F(std::uint64_t number, std::uint64_t atMs) {
  Frame f;
  f.pixels.assign(std::size_t{devices::kCanvasWidth} * devices::kCanvasHeight, 0);
  // Only the low byte of the number fits in a pixel, which is why Settled compares it with the
  // number modulo 256.
  f.pixels[0] = static_cast<std::uint8_t>(number);
  f.number = number;
  f.atMs = atMs;
  return f;
}

// Takes the marks settled since the last call and reduces them to name and frame number, after
// checking that the pixels kept with a mark belong to that frame.
std::vector<std::pair<std::string, std::uint64_t>> Settled(MarkBook& book) {
  std::vector<std::pair<std::string, std::uint64_t>> out;
  for (const auto& [mark, frame] : book.TakeSettled()) {
    EXPECT_EQ(frame.pixels[0], frame.number % 256);
    out.emplace_back(mark.name, frame.number);
  }
  return out;
}

TEST(ReplayMarks, EachMarkSettlesOnTheScreenThePlayerSaw) {
  // The second field is how many keys come before the mark, and the third its time, if it has one.
  MarkBook book({{"first", 0, {}, 1},
                 {"after-one", 1, {}, 2},
                 {"unchanged", 2, {}, 3},  // key 3 is read before anything new is shown
                 {"at-250", 2, 250, 4},
                 {"at-300", 2, 300, 5},
                 {"end", 3, {}, 6}});
  // The second argument is how many keys the program had read when the frame was shown. A mark
  // without a time takes the first frame shown with its count reached exactly; if the count jumps
  // past it, as from 1 to 3 for "unchanged", it takes the frame before.
  book.Presented(F(1, 0), 0);
  book.Presented(F(2, 0), 1);
  EXPECT_EQ(Settled(book), (std::vector<std::pair<std::string, std::uint64_t>>{{"first", 1}, {"after-one", 2}}));
  book.Presented(F(3, 300), 3);  // the screen of frame 2 was still up when key 3 was read
  EXPECT_EQ(Settled(book), (std::vector<std::pair<std::string, std::uint64_t>>{
                               {"unchanged", 2}, {"at-250", 2}, {"end", 3}}));
  // A frame shown at 300 ms might yet be followed by another in the same millisecond, so "at-300"
  // settles only when a later one arrives.
  book.Presented(F(4, 301), 3);
  EXPECT_EQ(Settled(book), (std::vector<std::pair<std::string, std::uint64_t>>{{"at-300", 3}}));
  book.Ended();
  EXPECT_TRUE(Settled(book).empty());
}

TEST(ReplayMarks, MarksLeftOpenTakeTheLastScreenOrBlack) {
  // With no frame ever shown, the mark still gets a full-sized picture, under number 0, which no
  // real frame has here.
  MarkBook none({{"never-shown", 0, {}, 1}});
  none.Ended();
  auto s = none.TakeSettled();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].second.number, 0u);
  EXPECT_EQ(s[0].second.pixels.size(), std::size_t{devices::kCanvasWidth} * devices::kCanvasHeight);

  // Neither mark can be reached: one wants 5 keys where 4 were read, the other 10,000 ms where the
  // last frame came at 40. Ended gives both the last frame.
  MarkBook late({{"after-quit", 5, {}, 1}, {"later", 0, 10'000, 2}});
  late.Presented(F(1, 0), 0);
  late.Presented(F(2, 40), 4);
  late.Ended();
  EXPECT_EQ(Settled(late), (std::vector<std::pair<std::string, std::uint64_t>>{{"after-quit", 2}, {"later", 2}}));
}

// The whole program: the marks of a menu walk, and the program's exit code.
TEST(ReplayRun, MenuWalkSettlesEveryMarkAndQuits) {
  // One Down and then two more take the bar from the first item to the fourth, Quit, which the
  // last Enter chooses.
  const auto parsed = ParseScript(
      "mark title\nEnter\nmark menu\nUp\nmark still\nDown\nmark down\n"
      "Down *2\nEnter\nmark gone\n");
  ASSERT_EQ(parsed.error, "");
  std::map<std::string, Frame> marks;
  replay::RunOptions options;
  options.onMark = [&](const ScriptMark& m, const Frame& f) { marks[m.name] = f; };
  const auto r = replay::Run(parsed.script, options);
  EXPECT_EQ(r.exitCode, 0);
  // This must stop the test on a missing mark: operator[] on the map would add an empty frame, and
  // the pixel reads below would run outside it.
  ASSERT_EQ(marks.size(), 5u);
  EXPECT_EQ(marks["title"].number, 1u);
  EXPECT_EQ(marks["menu"].number, 2u);
  EXPECT_EQ(marks["still"].number, 2u);  // Up on the first item draws nothing new
  EXPECT_EQ(marks["down"].number, 3u);
  auto at = [](const Frame& f, int x, int y) { return f.pixels[y * devices::kCanvasWidth + x]; };
  // The bar (colour 4) on the first item, then on the second.
  EXPECT_EQ(at(marks["menu"], 205, 176), 4);
  EXPECT_EQ(at(marks["down"], 205, 176), 1);
  EXPECT_EQ(at(marks["down"], 205, 196), 4);
  // Frames are numbered from 1, so the last one's number equals the count of frames presented.
  EXPECT_EQ(marks["gone"].number, r.presents);
}

// Repeats reach the program press by press, even where a long run of them
// draws nothing (Up on the menu's first item) and so gives no frame.
TEST(ReplayRun, LongRepeatsArriveWhole) {
  std::string text = "Enter\n";
  // Three lines are needed because one line may type at most 100,000 presses.
  for (int i = 0; i < 3; ++i) text += "Up *100000\n";
  text += "Down\nmark down\nDown *2\nEnter\n";
  const auto parsed = ParseScript(text);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.script.presses, 300'005u);
  std::map<std::string, Frame> marks;
  replay::RunOptions options;
  options.onMark = [&](const ScriptMark& m, const Frame& f) { marks[m.name] = f; };
  const auto r = replay::Run(parsed.script, options);
  EXPECT_EQ(r.exitCode, 0) << "the last Enter chose 4. Quit";
  // The first of the 300,005 presses comes at 0 ms and the rest 1 ms apart, so the last is at
  // 300,004. A lost press would also leave the bar on another item for the final Enter.
  EXPECT_EQ(r.endMs, 300'004u);
  ASSERT_EQ(marks.count("down"), 1u);
  EXPECT_EQ(marks["down"].pixels[196 * devices::kCanvasWidth + 205], 4) << "the bar on the second item";
}

TEST(ReplayScript, MarksByTimeFromTheCommandLine) {
  std::string error;
  const auto m = replay::ParseTimedMark("score-box@1500", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->name, "score-box");
  EXPECT_EQ(m->atMs, std::optional<std::uint64_t>(1500));
  // The last case is 2^64, one more than 64 bits can hold; it must be reported as too late and not
  // wrap round to 0.
  const std::pair<const char*, const char*> bad[] = {
      {"box", "\"box\" has no time (NAME@MS)"},
      {"@5", "\"\" cannot name a picture (up to 100 letters, digits, \"-\", \"_\" and \".\")"},
      {"../x@5", "\"../x\" cannot name a picture (up to 100 letters, digits, \"-\", \"_\" and \".\")"},
      {"a@", "\"@\" is not a time (@MS)"},
      {"a@1s", "\"@1s\" is not a time (@MS)"},
      {"a@18446744073709551616", "\"@18446744073709551616\" is past the last time a script may use, 10000000000000000 ms"},
  };
  for (const auto& [text, said] : bad) {
    EXPECT_FALSE(replay::ParseTimedMark(text, error)) << text;
    EXPECT_EQ(error, said) << text;
  }
}

// A session recorded in-process on a device whose waits wake early, as a
// window's do, and replayed by the tool: the frames it presented, at the
// same moments, the same score, and marks by time on the screen of their
// moment.
TEST(ReplayRecording, GivesTheSessionsFramesAtTheirMomentsAndItsScore) {
  // Summed up, "q" comes at 5077 ms, the Enter that closes the score box at 6277, and the last
  // Enter at 6479.
  const auto keys = ParseScript(
      "Enter @300\nEnter +600\nDown +100 *2\nEnter +200\nLeft +50 *3\nSpace +90\nRight +400 *2\n"
      "Space +333\nLeft +1000\nq +2000\nEnter +1200\nDown +100 *3\nEnter +100\n");
  ASSERT_EQ(keys.error, "");
  const std::string path = (support::ScratchFolder() / "recording.rec").string();
  // Compares a picture together with its moment, so a right frame at a wrong time counts as a
  // difference.
  struct Shown {
    std::vector<std::uint8_t> pixels;
    std::uint64_t atMs;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> session;
  devices::script::Reset();
  devices::script::SetTimeOfDay(21u * 3600u * 1000u);
  replay::KeyCursor cursor(keys.script);
  std::uint64_t at = 0;
  machine::KeyPress press;
  while (cursor.Next(at, press)) devices::script::PushKeyAt(at, press);
  devices::script::WakeEarly(true);
  // A null picture is stored as a black canvas, so that it can be compared with the replay's
  // frames, which always carry pixels.
  devices::script::OnPresent([&](const std::uint8_t* p, std::uint64_t atMs) {
    session.push_back({p ? std::vector<std::uint8_t>(p, p + 640 * 480) : std::vector<std::uint8_t>(640 * 480, 0), atMs});
  });
  ASSERT_EQ(shell::RunRecorded(path, true), 0);
  // The score is copied now because the replay runs the same program in this process and writes
  // the same global.
  const std::int16_t score = game::Score;
  devices::script::Reset();

  std::string text, error;
  session::Recording recording;
  ASSERT_TRUE(base::ReadWholeFile(path, session::kMaxRecordingBytes, text, error)) << error;
  ASSERT_TRUE(session::ParseRecording(text, recording, error)) << error;
  std::filesystem::remove(path);
  // A damaged recording can still parse, with the reason in its problem, so success above does not
  // show that it is complete.
  ASSERT_TRUE(recording.whole) << recording.problem;
  // The score box: shown after "q", until the key that closes it.
  const std::uint64_t quitMs = recording.events[recording.events.size() - 7].atMs;
  std::vector<Shown> replayed;
  std::map<std::string, Frame> marks;
  replay::RunOptions options;
  // By the script, 1000 ms after "q" is 6077, still before the box is closed at 6277.
  options.marks = {{"box", 0, quitMs + 1000, 0}, {"start", 0, 0, 0}};
  options.onFrame = [&](const Frame& f) { replayed.push_back({f.pixels, f.atMs}); };
  options.onMark = [&](const ScriptMark& m, const Frame& f) { marks[m.name] = f; };
  const auto r = replay::Run(recording, options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.playback.kind, session::Outcome::kWhole);
  EXPECT_EQ(game::Score, score);
  ASSERT_EQ(replayed.size(), session.size());
  // Compared inside EXPECT_TRUE, so a failure does not print whole canvases of 307,200 pixels.
  EXPECT_TRUE(replayed == session);
  // Finds the last session frame shown no later than the mark's time; of several in the same
  // millisecond, the last one counts.
  std::size_t shownAtBox = 0;
  while (shownAtBox + 1 < session.size() && session[shownAtBox + 1].atMs <= quitMs + 1000) ++shownAtBox;
  ASSERT_EQ(marks.count("box"), 1u);
  EXPECT_EQ(marks["box"].pixels, session[shownAtBox].pixels);
  EXPECT_EQ(marks["box"].pixels[200 * 640 + 220], 6) << "the score box's frame";
  EXPECT_EQ(marks["start"].number, 1u) << "the title, shown at 0 ms";
}

}  // namespace
