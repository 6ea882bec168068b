// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Bad font files: missing, empty, truncated, corrupted, or claiming more
// glyphs or points than they hold. Each stroke font that cannot be had draws
// as font 0 at size 1, and a whole run (title, a game, help, credits, quit)
// plays on exactly as it does with no font files at all, having said each
// bad file once in a line on standard error.
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "hardening/hardening_support.h"
#include "machine/graphics.h"
#include "devices/script/device_script.h"
#include "machine/font_files.h"
#include "machine/text.h"
#include "support/files.h"
#include "support/whole_program.h"

namespace fs = std::filesystem;

namespace {

using hardening::Keys;

const char* const kStems[] = {"TRIP", "LITT", "SANS", "GOTH", "SCRI",
                              "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Turns a good font file into a bad one.
using Spoil = std::function<std::string(const std::string& good)>;

// Adds `delta` to the number that ends the first line (the glyph count).
std::string MoreGlyphs(const std::string& good) {
  const auto eol = good.find('\n'), sp = good.rfind(' ', eol);
  const int count = std::stoi(good.substr(sp + 1, eol - sp - 1));
  return good.substr(0, sp + 1) + std::to_string(count + 1) + good.substr(eol);
}

// The first glyph line claims one more point pair than it holds.
std::string MorePoints(const std::string& good) {
  std::string s = good;
  const auto line = s.find('\n') + 1;
  const int pairs = std::stoi(s.substr(line + 5, 3));
  std::string field = std::to_string(pairs + 1);
  s.replace(line + 5, 3, std::string(3 - field.size(), ' ') + field);
  return s;
}

struct Case {
  const char* what;
  Spoil spoil;  // empty: no file at all
  bool folder = false;  // a folder where the file should be
};

// The lines on standard error, sorted.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// One line for each font file of `dir`: not found there, or not a font.
std::vector<std::string> SaidOfEveryFile(const fs::path& dir, bool found) {
  std::string text;
  for (const char* stem : kStems) {
    const std::string file = std::string(stem) + ".CHR";
    text += found ? "mozaikon: invalid font file: " + (dir / file).string()
                  : "mozaikon: font file not found: " + file + " (looked in " + dir.string() + ")";
    text += "; using the built-in font instead\n";
  }
  return SortedLines(text);
}

const Case kCases[] = {
    {"missing", nullptr},
    {"empty", [](const std::string&) { return std::string(); }},
    {"truncated to half", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
    {"cut inside its last line", [](const std::string& g) { return g.substr(0, g.size() - 3); }},
    {"corrupted bytes", [](const std::string& g) {
       std::string s = g;
       for (std::size_t i = 40; i < s.size(); i += 97) s[i] = '\xFF';
       return s;
     }},
    {"claims more glyphs than it holds", MoreGlyphs},
    {"claims more points than a glyph holds", MorePoints},
    {"binary noise", [](const std::string&) {
       std::string s(4096, '\0');
       std::uint32_t x = 12345;
       for (char& c : s) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
       return s;
     }},
    {"a folder in its place", nullptr, true},
};

class FontFaults : public hardening::Program {
 protected:
  void TearDown() override {
    machine::SetFontDirectory("");
    devices::script::OnPresent(nullptr);
    Program::TearDown();
  }

  // A whole run with the fonts of `dir`: every presented frame, in order.
  std::vector<std::string> Run(const fs::path& dir, int* exitCode) {
    Fresh();
    machine::SetFontDirectory(dir.string());
    std::vector<std::string> frames;
    devices::script::OnPresent([&](const std::uint8_t* px, std::uint64_t) {
      frames.emplace_back(px ? std::string(reinterpret_cast<const char*>(px), machine::kWidth * machine::kHeight) : "off");
    });
    devices::script::SetTimeOfDay(8u * 3600u * 1000u);
    // Title, a game at "3. Normal" steered and turned then quit, help, credits, quit.
    Keys("x" "EDDE", 10);
    Keys("LL_RRR_q" "x", 350);
    Keys("DEx" "DDEx" "DDDE", 10);
    *exitCode = support::RunWholeProgram();
    return frames;
  }
};

TEST_F(FontFaults, EveryBadFontFileFallsBackToFontZeroAndTheGamePlaysOn) {
  const fs::path good = MOZ_BUILT_FONTS;
  ASSERT_TRUE(fs::exists(good / "TRIP.CHR"));
  const fs::path root = support::ScratchFolder();

  int code = -1;
  fs::create_directories(root / "none");
  const std::vector<std::string> fallback = Run(root / "none", &code);
  ASSERT_EQ(code, 0);
  ASSERT_FALSE(fallback.empty());
  EXPECT_EQ(SortedLines(devices::script::ErrorText()), SaidOfEveryFile(root / "none", false));
  EXPECT_NE(Run(good, &code), fallback) << "the good fonts should draw differently";
  EXPECT_EQ(devices::script::ErrorText(), "");

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = root / std::to_string(&c - kCases);
    fs::create_directories(dir);
    for (const char* stem : kStems) {
      const fs::path file = dir / (std::string(stem) + ".CHR");
      if (c.folder) fs::create_directories(file);
      if (!c.spoil) continue;
      std::ofstream(file, std::ios::binary) << c.spoil(ReadFile(good / file.filename()));
    }
    machine::SetFontDirectory(dir.string());
    for (int font = 1; font <= 10; ++font) EXPECT_FALSE(machine::FontAvailable(font)) << font;
    EXPECT_EQ(Run(dir, &code), fallback);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(devices::script::ConsoleText(), "");
    EXPECT_EQ(SortedLines(devices::script::ErrorText()), SaidOfEveryFile(dir, c.spoil != nullptr));
  }
  fs::remove_all(root);
}

TEST_F(FontFaults, AFontThatCannotBeHadDrawsAsFontZeroAtSizeOne) {
  machine::SetFontDirectory((fs::path(::testing::TempDir()) / "moz-no-fonts-here").string());
  machine::EnterGraphics();
  machine::SetColour(5);
  machine::UseFont(10, 0, 6);
  machine::DrawText(153, 5, "Mozaikon");
  const std::string stroked(reinterpret_cast<const char*>(machine::Pixels()), machine::kWidth * machine::kHeight);
  machine::EnterGraphics();
  machine::SetColour(5);
  machine::UseFont(0, 0, 1);
  machine::DrawText(153, 5, "Mozaikon");
  EXPECT_EQ(stroked, std::string(reinterpret_cast<const char*>(machine::Pixels()), machine::kWidth * machine::kHeight));
  EXPECT_FALSE(support::InkBox(5).Empty());
}

}  // namespace
