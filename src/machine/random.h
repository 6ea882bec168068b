// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The random generator: one seed gives one sequence with every compiler.
#pragma once
#include <cstdint>

namespace machine {

// Seeds the random generator from the time of day.
void SeedRandomFromClock();

// Seeds the random generator with `seed` (replays and tests).
void SeedRandom(std::uint64_t seed);

// A uniform random number in 0 .. n - 1 (n >= 1), without modulo bias.
int RandomBelow(int n);

// The generator as at the program's start.
void ResetRandom();

}  // namespace machine
