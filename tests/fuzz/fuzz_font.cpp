// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Fuzzes the stroke font file reader with whole files. Whatever it accepts
// must hang together (every glyph's points inside the font's point list),
// and must then load and draw from a font folder without a fault: every
// character, in both directions, at the smallest, usual and largest sizes,
// on and off the edges of the canvas.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "machine/fonts/font_stroke.h"
#include "machine/graphics.h"
#include "machine/runtime.h"
#include "devices/script/device_script.h"
#include "machine/font_files.h"
#include "machine/text.h"

namespace {

constexpr std::string_view kStems[] = {"TRIP", "LITT", "SANS", "GOTH", "SCRI",
                                       "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "font fuzz: %s\n", what);
  std::abort();
}

// A font folder of our own for the fonts the reader accepts.
const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    char pattern[] = "/tmp/moz-fuzz-font-XXXXXX";
    if (mkdtemp(pattern) == nullptr) Broken("no temporary folder");
    return std::filesystem::path(pattern);
  }();
  return dir;
}

void DrawEverything(int font, const machine::fonts::StrokeFont& f) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  // Drawing time grows with the scale; beyond a few pixels a font unit
  // (the real fonts use under one) only the smallest size is drawn.
  const bool huge = f.xScale > 4000 || f.yScale > 4000;
  machine::EnterGraphics();
  for (const int size : {1, 4, 10}) {
    if (huge && size > 1) break;
    for (const int direction : {0, 1}) {
      machine::UseFont(font, direction, size);
      for (std::size_t start = 0; start < all.size(); start += machine::kMaxText) {
        const std::string_view part = std::string_view(all).substr(start, machine::kMaxText);
        machine::DrawText(3, 2, part);
        machine::DrawText(630, 470, part);
        machine::DrawText(-40, -40, part);
        const auto box = machine::MeasureText(part, font, direction, size);
        if (box.width < 0 || box.height < 0) Broken("a text box of negative size");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  machine::fonts::StrokeFont f;
  for (int font = 1; font <= 10; ++font) {
    const std::string_view stem = kStems[font - 1];
    if (!machine::fonts::ParseStrokeFont(file, stem, f)) continue;
    for (const auto& g : f.glyphs)
      if (g.present && (g.left > g.right || g.first > f.points.size() || g.count > f.points.size() - g.first))
        Broken("a glyph reaches outside the font's points");

    std::ofstream(Folder() / (std::string(stem) + ".CHR"), std::ios::binary) << file;
    devices::script::Reset();
    machine::ResetGraphics();
    machine::SetFontDirectory(Folder().string());
    if (!machine::FontAvailable(font)) Broken("a font the reader accepts does not load");
    try {
      DrawEverything(font, f);
    } catch (const machine::ProgramExit&) {
      Broken("drawing ended the program");
    }
    std::filesystem::remove(Folder() / (std::string(stem) + ".CHR"));
    break;  // the header names one stem
  }
  return 0;
}
