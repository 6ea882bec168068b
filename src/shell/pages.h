// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The title, help and credits pages as the drawing steps they are made of,
// shown by ShowTitleScreen, ShowHelp and ShowCredits (shell.h).
#pragma once
#include <span>

#include "machine/draw_steps.h"

namespace shell {

extern const std::span<const machine::Step> kTitlePage;
extern const std::span<const machine::Step> kHelpPage;
extern const std::span<const machine::Step> kCreditsPage;

}  // namespace shell
