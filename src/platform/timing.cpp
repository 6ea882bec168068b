// The delay and the random generator. See timing.h.
#include "platform/timing.h"

#include "platform/device.h"
#include "platform/graphics.h"

namespace rt {
namespace {

// PCG32 (XSH RR): one seed gives one sequence with every compiler.
std::uint64_t state = 0;
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

std::uint32_t Next32() {
  std::uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace

void Pause(std::uint16_t ms) {
  if (ms == 0) return;
  const std::uint64_t deadline = device::Micros() + std::uint64_t{ms} * 1000u;
  gfx::PresentFrame();
  for (std::uint64_t now = device::Micros(); now < deadline; now = device::Micros())
    device::WaitEvents(static_cast<std::int64_t>(deadline - now));
}

void SeedRandom(std::uint64_t seed) {
  state = 0;
  Next32();
  state += seed;
  Next32();
}

void SeedRandomFromClock() { SeedRandom(device::TimeOfDayMs()); }

int RandomBelow(int n) {
  if (n <= 1) return 0;
  const auto bound = static_cast<std::uint32_t>(n);
  const std::uint32_t threshold = (0u - bound) % bound;  // reject the biased low end
  for (;;) {
    std::uint32_t r = Next32();
    if (r >= threshold) return static_cast<int>(r % bound);
  }
}

}  // namespace rt
