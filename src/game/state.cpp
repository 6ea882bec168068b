// The game's program-wide variables and their start-up state.
#include <cstring>

#include "game/game.h"

BoardCells Board;
std::int16_t Score;
std::uint16_t FallDelay;
void* TileImages[kPieceCodes + 1];
void* BlankImage;

void ResetGameState() {
  std::memset(&Board, 0, sizeof Board);
  Score = 0;
  FallDelay = 0;
  for (void*& image : TileImages) image = nullptr;
  BlankImage = nullptr;
}
