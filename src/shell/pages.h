// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The title, help and credits pages as the drawing steps they are made of,
// shown by ShowTitleScreen, ShowHelp and ShowCredits (shell.h).
#pragma once
#include <span>

#include "machine/draw_steps.h"

extern const std::span<const gfx::Step> kTitlePage;
extern const std::span<const gfx::Step> kHelpPage;
extern const std::span<const gfx::Step> kCreditsPage;
