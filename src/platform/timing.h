// The millisecond delay and the random generator.
#pragma once
#include <cstdint>

namespace rt {

// Presents the canvas, then waits until `ms` milliseconds have passed since
// the call began (the present counts inside them). 0 returns at once.
void Pause(std::uint16_t ms);

// Seeds the random generator from the time of day.
void SeedRandomFromClock();

// Seeds the random generator with `seed` (replays and tests).
void SeedRandom(std::uint64_t seed);

// A uniform random number in 0 .. n - 1 (n >= 1), without modulo bias.
int RandomBelow(int n);

}  // namespace rt
