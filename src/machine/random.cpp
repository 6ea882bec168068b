// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The random generator. See random.h.
#include "machine/random.h"

#include "machine/keyboard.h"

namespace machine {
namespace {

// PCG32 (XSH RR).
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
std::uint64_t state = 0;

std::uint32_t Next32() {
  std::uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace

void SeedRandom(std::uint64_t seed) {
  state = 0;
  Next32();
  state += seed;
  Next32();
}

// The keyboard's tap may note the time of day read, or give back a noted one.
void SeedRandomFromClock() { SeedRandom(TimeOfDay()); }

int RandomBelow(int n) {
  if (n <= 1) return 0;
  const auto bound = static_cast<std::uint32_t>(n);
  const std::uint32_t threshold = (0u - bound) % bound;  // reject the biased low end
  for (;;) {
    std::uint32_t r = Next32();
    if (r >= threshold) return static_cast<int>(r % bound);
  }
}

void ResetRandom() { SeedRandom(0); }

}  // namespace machine
