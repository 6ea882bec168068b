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

#include "game/game_screen.h"
#include "game/tiles.h"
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
  machine::SetColour(1);
  for (int y = 0; y < machine::kHeight; ++y) machine::DrawLine(0, y, machine::kWidth - 1, y);
}

// A slanted line to every fourth border point, from the centre.
void Fan() {
  machine::SetColour(14);
  for (int x = 0; x < machine::kWidth; x += 4) {
    machine::DrawLine(320, 240, x, 0);
    machine::DrawLine(320, 240, x, machine::kHeight - 1);
  }
  for (int y = 0; y < machine::kHeight; y += 4) {
    machine::DrawLine(320, 240, 0, y);
    machine::DrawLine(320, 240, machine::kWidth - 1, y);
  }
}

// Discs made of rings, as the tile artwork draws them: 24 discs of radius 1..19.
void Rings() {
  for (int i = 0; i < 24; ++i) {
    machine::SetColour(i);
    for (int r = 1; r <= 19; ++r) machine::DrawCircle(40 + (i % 8) * 80, 60 + (i / 8) * 160, r);
  }
}

// The play screen's texts: the border of names in both directions, the
// title, the legend and the controls.
void PlayScreenTexts() {
  const std::string n9 = N9();
  machine::SetColour(8);
  machine::UseFont(2, 1, 4);
  machine::DrawText(0, 5, n9);
  machine::DrawText(630, 5, n9);
  machine::UseFont(2, 0, 4);
  machine::DrawText(4, 0, n9);
  machine::DrawText(7, 468, " " + n9);
  machine::SetColour(2);
  machine::UseFont(4, 0, 6);
  machine::DrawText(153, 5, "-=Mozaikon=-");
  machine::DrawText(47, 10, "\xB2\xB2");
  machine::DrawText(510, 10, "\xB2\xB2");
  machine::UseFont(7, 0, 1);
  machine::DrawText(14, 86, " Possible Shapes:");
  machine::DrawText(458, 86, "Controllers:");
  machine::UseFont(5, 0, 1);
  for (int i = 0; i < 5; ++i) machine::DrawText(44, 350 + 20 * i, "If you misplace");
  machine::UseFont(2, 0, 5);
  machine::DrawText(458, 168, "<- Left arrow");
  machine::DrawText(458, 188, "Right arrow ->");
  machine::DrawText(458, 208, "Space to rotate");
  machine::UseFont(3, 0, 1);
  machine::DrawText(487, 348, "32767");
}

void BuiltInTexts() {
  machine::SetColour(2);
  machine::UseFont(0, 0, 1);
  for (int y = 0; y < machine::kHeight; y += 8) machine::DrawText(0, y, std::string(80, 'M'));
}

void LoadFonts() {
  machine::ResetFonts();
  for (int f = 1; f <= 10; ++f) sink = sink + machine::FontAvailable(f);
}

// One frame into 0xRRGGBB pixels, as a display device does before it shows it.
std::vector<std::uint32_t> rgb(machine::kWidth * machine::kHeight);
void FrameToRgb() {
  const std::uint8_t* p = machine::Pixels();
  for (int i = 0; i < machine::kWidth * machine::kHeight; ++i) rgb[i] = machine::kPalette[p[i] & 15];
  sink = rgb[12345];
}

}  // namespace

// The play screen as a screenshot's PNG (4-bit palette), thrown away.
void ScreenshotPng() {
  static std::FILE* nowhere = std::fopen("/dev/null", "wb");
  game::DrawGameScreen();
  sink = session::WriteCanvasPng(nowhere, machine::Pixels(), machine::kPalette);
}

int main() {
  devices::script::Reset();
  machine::ResetGraphics();
  game::BuildTiles();
  machine::EnterGraphics();
  struct Row { const char* what; std::function<void()> body; };
  const Row rows[] = {
      {"480 full-width lines (a panel fill)", FillScreenByRows},
      {"640 slanted lines (a fan)", Fan},
      {"456 circles (24 ring discs)", Rings},
      {"play screen texts (stroke fonts)", PlayScreenTexts},
      {"60 lines of 80 characters, font 0", BuiltInTexts},
      {"whole play screen (DrawGameScreen)", game::DrawGameScreen},
      {"loading the 10 stroke fonts", LoadFonts},
      {"one frame to RGB", FrameToRgb},
      {"play screen drawn and its screenshot PNG", ScreenshotPng},
  };
  std::printf("%-40s %12s\n", "graphics workload", "us per run");
  for (const Row& r : rows) std::printf("%-40s %12.1f\n", r.what, Time(r.body));
  return 0;
}
