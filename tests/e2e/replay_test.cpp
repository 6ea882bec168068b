// The replay tool's scripts and marks: what a script line means, which
// mistakes it reports, and which frame each mark settles on.
#include <gtest/gtest.h>

#include "platform/device.h"
#include "replay.h"

using replay::Frame;
using replay::MarkBook;
using replay::ParseScript;
using replay::ScriptMark;

namespace {

struct KeyCase {
  const char* name;
  int code, scan;
};

TEST(ReplayScript, KeysByName) {
  const KeyCase cases[] = {
      {"Enter", 13, 0}, {"return", 13, 0}, {"Space", 32, 0}, {"ESCAPE", 27, 0},
      {"Up", 0, 72},    {"Down", 0, 80},   {"Left", 0, 75},  {"Right", 0, 77},
      {"PageDown", 0, 81}, {"F1", 0, 59},  {"F10", 0, 68},   {"F12", 0, 134},
      {"q", 'q', 0},    {"Q", 'Q', 0},     {"P", 'P', 0},    {"1", '1', 0},
  };
  for (const KeyCase& c : cases) {
    const auto k = replay::KeyByName(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(k->code, c.code) << c.name;
    EXPECT_EQ(k->scan, c.scan) << c.name;
  }
  for (const char* bad : {"", "Entr", "F13", "qq", " "}) EXPECT_FALSE(replay::KeyByName(bad)) << bad;
}

TEST(ReplayScript, TimesCountsCommentsAndMarks) {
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
  std::vector<std::pair<std::uint64_t, int>> keys;
  for (const auto& k : r.script.keys) keys.emplace_back(k.atMs, k.press.code ? k.press.code : k.press.scan);
  // Untimed keys follow 1 ms apart; a repeat types its keys 1 ms apart.
  EXPECT_EQ(keys, (std::vector<std::pair<std::uint64_t, int>>{
                      {0, 13}, {1, 80}, {2, 80}, {3, 80}, {500, 75}, {750, 32}, {751, 32}, {752, 'q'}}));
  ASSERT_EQ(r.script.marks.size(), 3u);
  EXPECT_EQ(r.script.marks[0].keysBefore, 0u);
  EXPECT_EQ(r.script.marks[1].keysBefore, 4u);
  EXPECT_FALSE(r.script.marks[1].atMs);
  EXPECT_EQ(r.script.marks[2].atMs, std::optional<std::uint64_t>(851));
}

TEST(ReplayScript, MistakesNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"Enter\nWobble\n", "line 2: unknown key \"Wobble\""},
      {"Enter @500\nDown @100\n", "line 2: time 100 ms comes before the previous key's 500 ms"},
      {"mark a\nmark a\n", "line 2: the mark \"a\" is already taken"},
      {"mark ../x\n", "line 1: \"../x\" cannot name a picture (letters, digits, \"-\", \"_\" and \".\")"},
      {"mark\n", "line 1: a mark needs a name"},
      {"Down *0\n", "line 1: unexpected \"*0\""},
      {"mark m *2\n", "line 1: unexpected \"*2\""},
      {"Down @x\n", "line 1: unexpected \"@x\""},
      {"Down @1 @2\n", "line 1: unexpected \"@2\""},
  };
  for (auto [text, error] : cases) {
    const auto r = ParseScript(text);
    EXPECT_EQ(r.error, error) << text;
    EXPECT_TRUE(r.script.keys.empty() && r.script.marks.empty()) << text;
  }
}

TEST(ReplayScript, TimesOfDay) {
  EXPECT_EQ(replay::ParseTimeOfDay("12:00"), 12u * 3600'000u);
  EXPECT_EQ(replay::ParseTimeOfDay("00:00:01.5"), 1500u);
  EXPECT_EQ(replay::ParseTimeOfDay("23:59:59.999"), 86'399'999u);
  for (const char* bad : {"", "12", "24:00", "12:60", "1:2:3:4", "12:00.5", "12:00:00.1234", "a:b"})
    EXPECT_FALSE(replay::ParseTimeOfDay(bad)) << bad;
}

// Frames for the book: their first pixel tells them apart.
Frame F(std::uint64_t number, std::uint64_t atMs) {
  Frame f;
  f.pixels.assign(std::size_t{device::kCanvasWidth} * device::kCanvasHeight, 0);
  f.pixels[0] = static_cast<std::uint8_t>(number);
  f.number = number;
  f.atMs = atMs;
  return f;
}

std::vector<std::pair<std::string, std::uint64_t>> Settled(MarkBook& book) {
  std::vector<std::pair<std::string, std::uint64_t>> out;
  for (const auto& [mark, frame] : book.TakeSettled()) {
    EXPECT_EQ(frame.pixels[0], frame.number % 256);
    out.emplace_back(mark.name, frame.number);
  }
  return out;
}

TEST(ReplayMarks, EachMarkSettlesOnTheScreenThePlayerSaw) {
  MarkBook book({{"first", 0, {}, 1},
                 {"after-one", 1, {}, 2},
                 {"unchanged", 2, {}, 3},  // key 3 is read before anything new is shown
                 {"at-250", 2, 250, 4},
                 {"at-300", 2, 300, 5},
                 {"end", 3, {}, 6}});
  book.Presented(F(1, 0), 0);
  book.Presented(F(2, 0), 1);
  EXPECT_EQ(Settled(book), (std::vector<std::pair<std::string, std::uint64_t>>{{"first", 1}, {"after-one", 2}}));
  book.Presented(F(3, 300), 3);  // the screen of frame 2 was still up when key 3 was read
  EXPECT_EQ(Settled(book), (std::vector<std::pair<std::string, std::uint64_t>>{
                               {"unchanged", 2}, {"at-250", 2}, {"end", 3}}));
  book.Presented(F(4, 301), 3);
  EXPECT_EQ(Settled(book), (std::vector<std::pair<std::string, std::uint64_t>>{{"at-300", 3}}));
  book.Ended();
  EXPECT_TRUE(Settled(book).empty());
}

TEST(ReplayMarks, MarksLeftOpenTakeTheLastScreenOrBlack) {
  MarkBook none({{"never-shown", 0, {}, 1}});
  none.Ended();
  auto s = none.TakeSettled();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].second.number, 0u);
  EXPECT_EQ(s[0].second.pixels.size(), std::size_t{device::kCanvasWidth} * device::kCanvasHeight);

  MarkBook late({{"after-quit", 5, {}, 1}, {"later", 0, 10'000, 2}});
  late.Presented(F(1, 0), 0);
  late.Presented(F(2, 40), 4);
  late.Ended();
  EXPECT_EQ(Settled(late), (std::vector<std::pair<std::string, std::uint64_t>>{{"after-quit", 2}, {"later", 2}}));
}

// The whole program: the marks of a menu walk, and the program's exit code.
TEST(ReplayRun, MenuWalkSettlesEveryMarkAndQuits) {
  const auto parsed = ParseScript(
      "mark title\nEnter\nmark menu\nUp\nmark still\nDown\nmark down\n"
      "Down *2\nEnter\nmark gone\n");
  ASSERT_EQ(parsed.error, "");
  std::map<std::string, Frame> marks;
  replay::RunOptions options;
  options.onMark = [&](const ScriptMark& m, const Frame& f) { marks[m.name] = f; };
  const auto r = replay::Run(parsed.script, options);
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(marks.size(), 5u);
  EXPECT_EQ(marks["title"].number, 1u);
  EXPECT_EQ(marks["menu"].number, 2u);
  EXPECT_EQ(marks["still"].number, 2u);  // Up on the first item draws nothing new
  EXPECT_EQ(marks["down"].number, 3u);
  auto at = [](const Frame& f, int x, int y) { return f.pixels[y * device::kCanvasWidth + x]; };
  // The bar (colour 4) on the first item, then on the second.
  EXPECT_EQ(at(marks["menu"], 205, 176), 4);
  EXPECT_EQ(at(marks["down"], 205, 176), 1);
  EXPECT_EQ(at(marks["down"], 205, 196), 4);
  EXPECT_EQ(marks["gone"].number, r.presents);
}

}  // namespace
