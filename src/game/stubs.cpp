// Placeholders so the program links while the game is being written.
#include "game/game.h"

void BuildTiles() {}
void DrawGameScreen() {}
void ClearBoard() {}
void TurnPiece(std::int16_t&) {}
void RemoveSquare() {}
void PlayGame() {}
