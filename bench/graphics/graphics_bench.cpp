// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Graphics benchmark: times the canvas work one screen of the game does,
// under the scripted device, and prints a table of microseconds a run.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "machine/graphics.h"
#include "devices/script/device_script.h"
#include "machine/font_files.h"
#include "session/png.h"
#include "machine/text.h"

namespace {

volatile std::uint32_t sink;

// Runs `body` until about 0.2 s have passed (at least 5 times); the mean
// time of one run in microseconds.
double Time(const std::function<void()>& body) {
  using Clock = std::chrono::steady_clock;
  body();  // warm up: fonts loaded, caches filled
  int runs = 0;
  const auto start = Clock::now();
  auto now = start;
  while (runs < 5 || now - start < std::chrono::milliseconds(200)) {
    body();
    ++runs;
    now = Clock::now();
  }
  return std::chrono::duration<double, std::micro>(now - start).count() / runs;
}

std::string N9() {
  std::string s;
  for (int i = 0; i < 9; ++i) s += "Mozaikon ";
  return s;
}

// Every row of the screen as one line, as the menus fill their panels.
void FillScreenByRows() {
  gfx::SetColour(1);
  for (int y = 0; y < gfx::kHeight; ++y) gfx::DrawLine(0, y, gfx::kWidth - 1, y);
}

// A slanted line to every fourth border point, from the centre.
void Fan() {
  gfx::SetColour(14);
  for (int x = 0; x < gfx::kWidth; x += 4) {
    gfx::DrawLine(320, 240, x, 0);
    gfx::DrawLine(320, 240, x, gfx::kHeight - 1);
  }
  for (int y = 0; y < gfx::kHeight; y += 4) {
    gfx::DrawLine(320, 240, 0, y);
    gfx::DrawLine(320, 240, gfx::kWidth - 1, y);
  }
}

// Discs made of rings, as the tile artwork draws them: 24 discs of radius 1..19.
void Rings() {
  for (int i = 0; i < 24; ++i) {
    gfx::SetColour(i);
    for (int r = 1; r <= 19; ++r) gfx::DrawCircle(40 + (i % 8) * 80, 60 + (i / 8) * 160, r);
  }
}

// The play screen's texts: the border of names in both directions, the
// title, the legend and the controls.
void PlayScreenTexts() {
  const std::string n9 = N9();
  gfx::SetColour(8);
  gfx::UseFont(2, 1, 4);
  gfx::DrawText(0, 5, n9);
  gfx::DrawText(630, 5, n9);
  gfx::UseFont(2, 0, 4);
  gfx::DrawText(4, 0, n9);
  gfx::DrawText(7, 468, " " + n9);
  gfx::SetColour(2);
  gfx::UseFont(4, 0, 6);
  gfx::DrawText(153, 5, "-=Mozaikon=-");
  gfx::DrawText(47, 10, "\xB2\xB2");
  gfx::DrawText(510, 10, "\xB2\xB2");
  gfx::UseFont(7, 0, 1);
  gfx::DrawText(14, 86, " Possible Shapes:");
  gfx::DrawText(458, 86, "Controllers:");
  gfx::UseFont(5, 0, 1);
  for (int i = 0; i < 5; ++i) gfx::DrawText(44, 350 + 20 * i, "If you misplace");
  gfx::UseFont(2, 0, 5);
  gfx::DrawText(458, 168, "<- Left arrow");
  gfx::DrawText(458, 188, "Right arrow ->");
  gfx::DrawText(458, 208, "Space to rotate");
  gfx::UseFont(3, 0, 1);
  gfx::DrawText(487, 348, "32767");
}

void BuiltInTexts() {
  gfx::SetColour(2);
  gfx::UseFont(0, 0, 1);
  for (int y = 0; y < gfx::kHeight; y += 8) gfx::DrawText(0, y, std::string(80, 'M'));
}

void LoadFonts() {
  gfx::text::ResetFonts();
  for (int f = 1; f <= 10; ++f) sink = sink + gfx::text::FontAvailable(f);
}

// One frame into 0xRRGGBB pixels, as a display device does before it shows it.
std::vector<std::uint32_t> rgb(gfx::kWidth * gfx::kHeight);
void FrameToRgb() {
  const std::uint8_t* p = gfx::Pixels();
  for (int i = 0; i < gfx::kWidth * gfx::kHeight; ++i) rgb[i] = gfx::kPalette[p[i] & 15];
  sink = rgb[12345];
}

}  // namespace

// The play screen as a screenshot's PNG (4-bit palette), thrown away.
void ScreenshotPng() {
  static std::FILE* nowhere = std::fopen("/dev/null", "wb");
  DrawGameScreen();
  sink = gfx::WriteCanvasPng(nowhere, gfx::Pixels(), gfx::kPalette);
}

int main() {
  script::Reset();
  gfx::ResetGraphics();
  BuildTiles();
  gfx::EnterGraphics();
  struct Row { const char* what; std::function<void()> body; };
  const Row rows[] = {
      {"480 full-width lines (a panel fill)", FillScreenByRows},
      {"640 slanted lines (a fan)", Fan},
      {"456 circles (24 ring discs)", Rings},
      {"play screen texts (stroke fonts)", PlayScreenTexts},
      {"60 lines of 80 characters, font 0", BuiltInTexts},
      {"whole play screen (DrawGameScreen)", DrawGameScreen},
      {"loading the 10 stroke fonts", LoadFonts},
      {"one frame to RGB", FrameToRgb},
      {"play screen drawn and its screenshot PNG", ScreenshotPng},
  };
  std::printf("%-40s %12s\n", "graphics workload", "us per run");
  for (const Row& r : rows) std::printf("%-40s %12.1f\n", r.what, Time(r.body));
  return 0;
}
