// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The README's pictures are the golden pictures: each key script of
// docs/screens runs the whole program in-process, as make-screens runs it,
// and every picture its marks settle on must be the committed file, pixel
// for pixel. Every committed picture is one of them.
#include <filesystem>
#include <set>
#include <string>

#include "replay.h"
#include "support/golden.h"
#include "support/scripted.h"

namespace shell {

namespace {

using support::GoldenPicture;
using support::SamePicture;

TEST(GoldenScreens, EachScriptShowsItsCommittedPicturesPixelForPixel) {
  const auto runs = support::ReadScreenList();
  ASSERT_FALSE(runs.empty());
  std::set<std::string> shown;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.script + " at " + run.timeOfDay);
    const auto parsed = replay::ParseScript(support::ReadText(support::ScreensDir() + "/" + run.script));
    ASSERT_EQ(parsed.error, "");
    const auto timeOfDay = replay::ParseTimeOfDay(run.timeOfDay);
    ASSERT_TRUE(timeOfDay.has_value());
    std::set<std::string> marked;
    replay::RunOptions options;
    options.timeOfDayMs = *timeOfDay;
    options.onMark = [&](const replay::ScriptMark& mark, const replay::Frame& frame) {
      marked.insert(mark.name);
      EXPECT_TRUE(SamePicture(frame.pixels, GoldenPicture(mark.name))) << mark.name << ".png";
    };
    const replay::RunResult r = replay::Run(parsed.script, options);
    // Every script ends waiting for a key after its last one.
    EXPECT_EQ(support::ExpectNotStuck(r.exitCode), base::kScriptEnded);
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(marked, std::set<std::string>(run.pictures.begin(), run.pictures.end()));
    shown.insert(marked.begin(), marked.end());
  }
  std::set<std::string> committed;
  for (const auto& entry : std::filesystem::directory_iterator(support::ScreensDir()))
    if (entry.path().extension() == ".png") committed.insert(entry.path().stem().string());
  EXPECT_EQ(committed, shown) << "a committed picture that no script shows, or one not committed";
}

}  // namespace

}  // namespace shell
