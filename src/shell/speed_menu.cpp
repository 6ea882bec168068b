// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The speed menu shown before every game: six fall delays. See shell.h.
#include <cstdint>

#include "game/game_state.h"
#include "machine/draw_steps.h"
#include "machine/graphics.h"
#include "shell/menu_panel.h"
#include "shell/shell.h"

namespace shell {

namespace {

constexpr const char* kSpeedItems[] = {
    "1. Very Slow", "2. Slow",      "3. Normal",
    "4. Fast",      "5. Very Fast", "6. Ultra Fast!",
};

// Milliseconds before each fall step, for items 1..6.
constexpr std::uint16_t kFallDelays[] = {400, 350, 300, 250, 150, 50};

using machine::Colour, machine::Font, machine::Text;

const machine::Step kSpeedTitles[] = {
    Colour(40), Font(4, 0, 5), Text(56, 50, "  -\xCD\xF0 Game Speed \xF0\xCD-"),  // 40 draws as colour 8
    Font(10, 0, 1), Text(176, 380, "Choose Game Speed"),
};

}  // namespace

void SpeedMenu() {
  MenuBar menu{kFirstBarY, kFirstBarY + 5 * kBarStep, kSpeedItems};
  if (!EnterMenuGraphics()) return;
  DrawPanel();
  DrawHints();
  DrawFrame();
  DrawShadow();
  DrawBar(menu);
  DrawMenuItems(menu);
  machine::RunSteps(kSpeedTitles);
  RunMenuKeys(menu);
  machine::LeaveGraphics();
  const int item = static_cast<int>(MenuResult(menu));
  if (item >= 1 && item <= 6) game::FallDelay = kFallDelays[item - 1];
}

}  // namespace shell
