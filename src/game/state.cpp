// The start-up state of the game's program-wide variables, and the guard
// behind every board access.
#include <cstring>

#include "game/game.h"

long BoardOutsideAccesses;

std::int16_t& BoardOutside([[maybe_unused]] int column, [[maybe_unused]] int row) {
  assert(!"board access outside 11 x 18");
  static std::int16_t spare;
  ++BoardOutsideAccesses;
  spare = kEmpty;
  return spare;
}

void ResetGameState() {
  std::memset(&Board, 0, sizeof Board);
  Score = 0;
  FallDelay = 0;
  // The images are never released: a fresh start simply forgets them.
  for (void*& image : TileImages) image = nullptr;
  BlankImage = nullptr;
  BoardOutsideAccesses = 0;
}
