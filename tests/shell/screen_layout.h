// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The menus as pictures with the bar on any item: filled rectangles and
// texts in drawing order, composed into the 640 x 480 picture the screen
// must show exactly. (The golden pictures show each menu with its first item
// highlighted; these are the pictures after the bar has moved.) Texts are
// inked by the platform's renderer one at a time on a clear canvas, so a
// wrong text, point, font, size or colour shows as a mismatch.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "devices/script/device_script.h"
#include "support/pictures.h"
#include "support/scripted.h"

namespace shell::test {

using support::Picture;
using support::SamePicture;
using support::Snapshot;

// A filled rectangle, corners included. One-pixel rows or columns make lines.
struct Fill {
  int x1, y1, x2, y2, colour;
};
// A text as the screen draws it: colour, font, size, point (direction 0).
struct Label {
  int colour, font, size, x, y;
  std::string text;
};
struct Step {
  Step(Fill f) : isText(false), fill(f) {}
  Step(Label l) : isText(true), label(std::move(l)) {}
  bool isText;
  Fill fill{};
  Label label{};
};
using Layout = std::vector<Step>;

// The outline of a rectangle, as four one-pixel fills.
inline void AddOutline(Layout& layout, int x1, int y1, int x2, int y2, int colour) {
  layout.push_back(Fill{x1, y1, x2, y1, colour});
  layout.push_back(Fill{x1, y2, x2, y2, colour});
  layout.push_back(Fill{x1, y1, x1, y2, colour});
  layout.push_back(Fill{x2, y1, x2, y2, colour});
}

// The pixels a text inks when drawn alone (the canvas is cleared; graphics
// mode is entered if it is off).
inline std::vector<int> InkOf(const Label& l) {
  if (!machine::GraphicsOn()) machine::EnterGraphics();
  machine::ClearScreen();
  machine::SetColour(15);
  machine::UseFont(l.font, 0, l.size);
  machine::DrawText(l.x, l.y, l.text);
  std::vector<int> ink;
  const std::uint8_t* p = machine::Pixels();
  for (int i = 0; i < machine::kWidth * machine::kHeight; ++i)
    if (p[i] != 0) ink.push_back(i);
  return ink;
}

inline support::Box BoxOf(const std::vector<int>& ink) {
  support::Box b;
  for (int i : ink) {
    const int x = i % machine::kWidth, y = i / machine::kWidth;
    b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
    b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
  }
  return b;
}

// The picture a layout gives on a black screen. Uses the canvas.
inline Picture Compose(const Layout& layout) {
  Picture pic(machine::kWidth * machine::kHeight, 0);
  for (const Step& s : layout) {
    if (s.isText) {
      for (int i : InkOf(s.label)) pic[i] = static_cast<std::uint8_t>(s.label.colour & 15);
    } else {
      for (int y = s.fill.y1; y <= s.fill.y2; ++y)
        for (int x = s.fill.x1; x <= s.fill.x2; ++x) pic[y * machine::kWidth + x] = static_cast<std::uint8_t>(s.fill.colour);
    }
  }
  return pic;
}

// --- keys ------------------------------------------------------------------
using support::PushKeys;

// --- the shell's screens ----------------------------------------------------

// What both menus share: panel, frame and shadow.
inline void AddPanel(Layout& l) {
  l.push_back(Fill{170, 140, 460, 340, 1});
  AddOutline(l, 175, 144, 454, 335, 5);
  l.push_back(Fill{461, 150, 467, 346, 8});
  l.push_back(Fill{180, 341, 460, 346, 8});
}
inline void AddHints(Layout& l) {
  l.push_back(Label{8, 2, 4, 4, 240, "Use up and down"});
  l.push_back(Label{8, 2, 4, 4, 255, "arrow keys to move"});
  l.push_back(Label{8, 2, 4, 4, 270, "\xE4nter to select"});
}
inline void AddItems(Layout& l, const std::vector<std::string>& items) {
  for (std::size_t k = 0; k < items.size(); ++k)
    l.push_back(Label{2, 0, 1, 210, 180 + 20 * static_cast<int>(k), items[k]});
}

inline const std::vector<std::string> kMainItems = {"1. Play the game", "2. Help (instructions)",
                                                    "3. Credits", "4. Quit"};
inline const std::vector<std::string> kSpeedItems = {"1. Very Slow", "2. Slow",      "3. Normal",
                                                     "4. Fast",      "5. Very Fast", "6. Ultra Fast!"};

// Item k (from 1) is highlighted.
inline Layout MainMenuLayout(int item) {
  Layout l;
  AddPanel(l);
  l.push_back(Fill{200, 174 + 20 * (item - 1), 430, 192 + 20 * (item - 1), 4});
  AddItems(l, kMainItems);
  l.push_back(Label{2, 4, 5, 68, 40, "-\xCD\xF0 MAIN  MENU \xF0\xCD-"});
  l.push_back(Label{8, 2, 5, 236, 100, "Shareware ver. 1.0"});
  l.push_back(Label{6, 10, 4, 224, 390, "Mozaikon"});
  l.push_back(Label{9, 3, 2, 230, 294, "   Choose one"});
  AddHints(l);
  return l;
}

inline Layout SpeedMenuLayout(int item) {
  Layout l;
  l.push_back(Fill{170, 140, 460, 340, 1});
  AddHints(l);
  AddOutline(l, 175, 144, 454, 335, 5);
  l.push_back(Fill{461, 150, 467, 346, 8});
  l.push_back(Fill{180, 341, 460, 346, 8});
  l.push_back(Fill{200, 174 + 20 * (item - 1), 430, 192 + 20 * (item - 1), 4});
  AddItems(l, kSpeedItems);
  l.push_back(Label{8, 4, 5, 56, 50, "  -\xCD\xF0 Game Speed \xF0\xCD-"});
  l.push_back(Label{8, 10, 1, 176, 380, "Choose Game Speed"});
  return l;
}

}  // namespace shell::test
