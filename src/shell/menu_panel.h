// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// What the main and speed menus share: the panel with its frame, shadow and
// hints, the highlight bar, and the key loop that moves the bar until Enter.
#pragma once
#include <cstdint>
#include <span>

namespace shell {

// A menu's working state while it runs. Item k (from 1) is highlighted when
// BarY is 174 + 20 (k - 1); the bar covers the rows BarY to BarY + 18.
struct MenuBar {
  std::int16_t BarY;
  std::int16_t lowestBarY;               // the last item's bar row
  std::span<const char* const> items;
};

constexpr std::int16_t kFirstBarY = 174;
constexpr std::int16_t kBarStep = 20;

// A menu's first steps: enters graphics mode and returns true, or, when that
// fails, writes "Graphics error:" and the error text on the console and
// returns false with nothing drawn.
bool EnterMenuGraphics();

void DrawPanel();
void DrawFrame();
void DrawShadow();
void DrawHints();
void DrawBar(const MenuBar& menu);        // the bar at its row, in colour 4
void DrawMenuItems(const MenuBar& menu);  // every item text, over panel and bar

// Move the bar one item down or up and redraw the items; nothing at all
// happens at the last or the first item.
void MoveBarDown(MenuBar& menu);
void MoveBarUp(MenuBar& menu);

// Reads key codes until Enter: 80 moves the bar down, 72 up, whatever the
// key was (the second code of an arrow, or a typed P or H); others do nothing.
void RunMenuKeys(MenuBar& menu);

// The highlighted item's number as the menus report it: 1.0 for the first.
double MenuResult(const MenuBar& menu);

}  // namespace shell
