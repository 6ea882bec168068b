// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// A whole game of 500 pieces under the scripted device, timed in real time.
// First a player of our own plays it, watching the screen at every present:
// each new piece is turned to the quarter it needs and steered to the two
// columns where its shape's square is being built (bombs go to column 11),
// so squares keep vanishing and the well never fills. Its keys and their
// virtual times become the script, and the game is then replayed from that
// script alone, start to score box, several times.
//   moz_bench_headless_game [PIECES [PNG]]   prints one line of figures, and
//                                            writes the game's last screen
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/board.h"
#include "game/cells.h"
#include "game/game_screen.h"
#include "game/game_state.h"
#include "game/play.h"
#include "game/tiles.h"
#include "machine/machine.h"
#include "machine/graphics.h"
#include "pictures/png_rgb.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"
#include "devices/script/device_script.h"

namespace {

constexpr std::uint32_t kTimeOfDay = 10u * 3600u * 1000u;

struct TimedKey {
  std::uint64_t atMs;
  machine::KeyPress key;
};

// The piece image shown in the cell whose top-left pixel is (x, y); 0 when none.
int PieceShownAt(const std::uint8_t* pixels, int x, int y) {
  for (int code = 1; code <= game::kPieceCodes; ++code) {
    const auto* image = static_cast<const std::uint8_t*>(game::TileImages[code]) + 4;  // after width and height
    bool same = true;
    for (int j = 0; j < game::kCellSize && same; ++j)
      same = std::memcmp(pixels + (y + j) * machine::kWidth + x, image + j * game::kCellSize, game::kCellSize) == 0;
    if (same) return code;
  }
  return 0;
}

// The player: squares built at the bottom of column pairs, one pair a shape.
class Player {
 public:
  explicit Player(int pieces) : pieces_(pieces) {}

  // At each present: a piece just shown in the top cell of the middle column
  // is new; its keys come during this wait, to be read after its next fall step.
  void Presented(const std::uint8_t* pixels) {
    const int code = PieceShownAt(pixels, game::CellX(6), game::CellY(1));
    if (code == 0) return;
    if (++seen_ == pieces_) {
      Push(devices::script::Char('q'));
      Push(devices::script::Char('x'));  // closes the score box
      return;
    }
    int column = 11, turns = 0;
    if (code != game::kBomb) {
      const int shape = game::ShapeOf(code);
      // Bottom-left, bottom-right, top-left, top-right: the square is then complete.
      static constexpr int kNeeded[4] = {3, 4, 1, 2};
      int& built = built_[shape - 1];
      const int need = kNeeded[built];
      column = 2 * shape - 1 + (built % 2);
      built = (built + 1) % 4;
      turns = (Clockwise(need) - Clockwise(game::QuarterOf(code)) + 4) % 4;
    }
    for (int i = 0; i < turns; ++i) Push(devices::script::Char(' '));
    for (int c = 6; c < column; ++c) Push(devices::script::Extended(machine::kScanRight));
    for (int c = 6; c > column; --c) Push(devices::script::Extended(machine::kScanLeft));
  }

  // Squares seen to vanish: a fall step lands at most one piece and removes
  // at most one square, so a step that empties three cells or more (four
  // gone, perhaps one landed) removed a square; a bomb empties one.
  void CountSquares() {
    int filled = 0;
    for (int c = 1; c <= game::kColumns; ++c)
      for (int r = 1; r <= game::kRows; ++r) filled += game::Board(c, r) != 0;
    if (filled <= filled_ - 3) ++squares_;
    filled_ = filled;
  }

  const std::vector<TimedKey>& Keys() const { return keys_; }
  int Pieces() const { return seen_; }
  int Squares() const { return squares_; }

 private:
  static int Clockwise(int quarter) {  // the quarters in turning order
    static constexpr int kOrder[5] = {0, 0, 1, 3, 2};
    return kOrder[quarter];
  }
  // A millisecond into the wait that is presenting: a key due at once would
  // be seen by the key test just before it.
  void Push(machine::KeyPress k) {
    keys_.push_back({devices::script::Now() + 1, k});
    devices::script::PushKeyAt(devices::script::Now() + 1, k);
  }

  int pieces_;
  int seen_ = 0;
  int squares_ = 0;
  int filled_ = 0;
  int built_[game::kShapes] = {};
  std::vector<TimedKey> keys_;
};

// A fresh device and board for one game at "6. Ultra Fast!".
void FreshGame() {
  devices::script::Reset();
  devices::script::SetTimeOfDay(kTimeOfDay);
  machine::ResetMachine();
  machine::ResetGraphics();
  game::ClearBoard();
  game::Score = 0;
  game::FallDelay = 50;
}

bool Play() {
  try {
    game::DrawGameScreen();
    game::PlayGame();
  } catch (const machine::ProgramExit& e) {
    std::fprintf(stderr, "moz_bench_headless_game: the game ended the program (%d)\n", e.code);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int pieces = argc > 1 ? std::max(2, std::atoi(argv[1])) : 500;
  devices::script::Reset();
  game::ResetGameState();
  try {
    game::BuildTiles();
  } catch (const machine::ProgramExit&) {
    return 1;
  }

  FreshGame();
  Player player(pieces);
  devices::script::OnPresent([&](const std::uint8_t* pixels, std::uint64_t) {
    player.CountSquares();
    if (pixels) player.Presented(pixels);
  });
  if (!Play()) return 1;
  devices::script::OnPresent(nullptr);
  const std::int16_t score = game::Score;
  const std::uint64_t virtualMs = devices::script::Now();
  if (player.Pieces() != pieces) {
    std::fprintf(stderr, "moz_bench_headless_game: the player saw %d pieces, not %d\n", player.Pieces(), pieces);
    return 1;
  }

  std::vector<double> ms;
  for (int run = 0; run < 7; ++run) {
    FreshGame();
    for (const TimedKey& k : player.Keys()) devices::script::PushKeyAt(k.atMs, k.key);
    const auto t0 = std::chrono::steady_clock::now();
    if (!Play()) return 1;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (game::Score != score || devices::script::Now() != virtualMs) {
      std::fprintf(stderr, "moz_bench_headless_game: the replay differs (score %d, not %d)\n", game::Score, score);
      return 1;
    }
  }
  if (argc > 2 && !pictures::WritePng(argv[2], machine::Pixels())) return 1;
  std::sort(ms.begin(), ms.end());
  std::printf("pieces %d squares %d score %d virtual_s %.1f keys %zu real_ms_median %.2f real_ms_min %.2f\n", pieces,
              player.Squares(), score, virtualMs / 1e3, player.Keys().size(), ms[ms.size() / 2], ms.front());
  return 0;
}
