// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Shared by the game's tests: a fixture with the artwork built and a board
// ready for a game, short pictures of the board, a recorder of presented
// frames, and readers of the screen's cells and texts.
#pragma once
#include <array>
#include <cstring>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/cells.h"
#include "game/game_screen.h"
#include "game/game_state.h"
#include "game/play.h"
#include "game/tiles.h"
#include "machine/graphics.h"
#include "devices/script/device_script.h"
#include "machine/delay.h"
#include "machine/random.h"
#include "support/scripted.h"

namespace game::test {

// The exit code a test gives a game that runs on far beyond its script.

// A cell of a board picture: Board(column, row) = code.
struct Cell {
  int column, row, code;
};

inline void PutCells(std::initializer_list<Cell> cells) {
  for (const Cell& c : cells) Board(c.column, c.row) = static_cast<std::int16_t>(c.code);
}

// The code whose image the 20 x 20 cell at (x, y) of `pixels` shows: 0 for
// all black, 1..21 for a piece image, -1 for anything else.
inline int ImageAt(const std::uint8_t* pixels, int x, int y) {
  auto matches = [&](const void* image) {
    const auto* p = static_cast<const std::uint8_t*>(image) + 4;
    for (int j = 0; j < kCellSize; ++j)
      for (int i = 0; i < kCellSize; ++i)
        if (pixels[(y + j) * machine::kWidth + x + i] != p[j * kCellSize + i]) return false;
    return true;
  };
  if (matches(BlankImage)) return 0;
  for (int code = 1; code <= kPieceCodes; ++code)
    if (matches(TileImages[code])) return code;
  return -1;
}
inline int CellShows(const std::uint8_t* pixels, int column, int row) {
  return ImageAt(pixels, CellX(column), CellY(row));
}
inline int CellShows(int column, int row) { return CellShows(machine::Pixels(), column, row); }

// The seed the game takes from the clock when it starts at virtual time 0.
// Returns the first time of day whose pieces after the first one (codes
// 1..21, in order) satisfy `wanted`.
inline std::uint32_t TimeOfDayFor(const std::function<bool(const std::vector<int>&)>& wanted,
                                  int pieces = 4) {
  for (std::uint32_t tod = 0;; ++tod) {
    machine::SeedRandom(tod);
    std::vector<int> next;
    for (int i = 0; i < pieces; ++i) next.push_back(1 + machine::RandomBelow(21));
    if (wanted(next)) return tod;
  }
}

// One presented frame.
struct Frame {
  std::uint64_t atMs;
  std::vector<std::uint8_t> pixels;
  int Shows(int column, int row) const { return CellShows(pixels.data(), column, row); }
};

// Board and artwork ready for a game: tiles built, Score 0, the fall delay
// at 300 ms, board cleared, and every presented frame recorded.
class GameTest : public support::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    ResetGameState();
    BuildTiles();
    Score = 0;
    FallDelay = 300;
    ClearBoard();
  }
  void TearDown() override {
    devices::script::OnPresent(nullptr);
    EXPECT_EQ(BoardOutsideAccesses, 0) << "the board was read or written outside 11 x 18";
  }

  // A fresh fixture inside one test, for tables of whole games.
  void Restart() {
    TearDown();
    frames.clear();
    changes.clear();
    quitOnFirstChange = false;
    SetUp();
  }

  // Records every presented frame, and every change of the board with the
  // time of the first frame that shows it. With `quitOnFirstChange` the
  // player presses "q" and then "x" as soon as the board first changes.
  void Record() {
    seen = Board;
    devices::script::OnPresent([this](const std::uint8_t* pixels, std::uint64_t atMs) {
      if (frames.size() >= 1000) machine::EndProgram(base::kRunaway);
      if (pixels == nullptr) pixels = machine::Pixels();
      frames.push_back({atMs, std::vector<std::uint8_t>(pixels, pixels + machine::kWidth * machine::kHeight)});
      if (std::memcmp(&seen, &Board, sizeof Board) != 0) {
        seen = Board;
        changes.push_back({atMs, frames.size() - 1, Board});
        if (quitOnFirstChange && changes.size() == 1) {
          devices::script::PushKey(devices::script::Char('q'));
          devices::script::PushKey(devices::script::Char('x'));
        }
      }
    });
  }

  // Draws the play screen and plays one game; the exit code the run ends
  // with: 0 when PlayGame returned, kScriptEnded when it waited for a key
  // and none was left.
  int Play() {
    return support::RunEnding([] {
      DrawGameScreen();
      PlayGame();
    });
  }
  // The same, with landed cells on the board and the screen before the game.
  int PlayWith(const std::vector<Cell>& landed) {
    return support::RunEnding([&] {
      DrawGameScreen();
      for (const Cell& c : landed) {
        Board(c.column, c.row) = static_cast<std::int16_t>(c.code);
        machine::PasteImage(CellX(c.column), CellY(c.row), TileImages[c.code]);
      }
      PlayGame();
    });
  }

  // The last frame presented at or before `ms`.
  const Frame& FrameAt(std::uint64_t ms) const {
    const Frame* last = nullptr;
    for (const Frame& f : frames)
      if (f.atMs <= ms) last = &f;
    EXPECT_NE(last, nullptr) << "no frame by " << ms << " ms";
    return last ? *last : frames.front();
  }

  struct Change {
    std::uint64_t atMs;
    std::size_t frame;  // the first frame that shows it
    BoardCells board;
  };
  std::vector<Frame> frames;
  std::vector<Change> changes;
  bool quitOnFirstChange = false;
  BoardCells seen{};
};

// Whether the score box is on the screen: its frame's top edge drawn in
// brown across a black strip.
inline bool ScoreBoxShown(const std::uint8_t* pixels) {
  for (int x = 220; x <= 400; ++x)
    if (pixels[150 * machine::kWidth + x] != 6) return false;
  for (int y = 150; y <= 250; ++y)
    if (pixels[y * machine::kWidth + 210] != 0) return false;
  return true;
}

// Where a text's ink lies when drawn alone in its style, and how much of
// that ink shows on the current screen in its colour. The screen is kept.
struct TextInk {
  support::Box box;
  int pixels = 0;
  int shown = 0;
};
inline TextInk InkOfText(int x, int y, const std::string& text, int colour, int font,
                         int direction, int size) {
  const unsigned bytes = machine::ImageBytes(0, 0, machine::kWidth - 1, machine::kHeight - 1);
  std::vector<std::uint8_t> saved(bytes);
  machine::CaptureImage(0, 0, machine::kWidth - 1, machine::kHeight - 1, saved.data());
  machine::ClearScreen();
  machine::SetColour(colour);
  machine::UseFont(font, direction, size);
  machine::DrawText(x, y, text);
  TextInk ink;
  ink.box = support::InkBox();
  std::vector<int> at;
  for (int i = 0; i < machine::kWidth * machine::kHeight; ++i)
    if (machine::Pixels()[i] != 0) at.push_back(i);
  machine::PasteImage(0, 0, saved.data());
  ink.pixels = static_cast<int>(at.size());
  for (int i : at) ink.shown += machine::Pixels()[i] == (colour & 15);
  return ink;
}

// A text of the screen and the region the layout gives it (corners inclusive).
struct PlacedText {
  const char* name;
  int x, y;
  std::string text;
  int colour, font, direction, size;
  int rx1, ry1, rx2, ry2;
};

// Checks that the text's ink lies inside its region and shows on the screen.
inline void ExpectTextInPlace(const PlacedText& t) {
  SCOPED_TRACE(t.name);
  const TextInk ink = InkOfText(t.x, t.y, t.text, t.colour, t.font, t.direction, t.size);
  ASSERT_FALSE(ink.box.Empty()) << "the text draws nothing";
  EXPECT_GE(ink.box.x1, t.rx1);
  EXPECT_GE(ink.box.y1, t.ry1);
  EXPECT_LE(ink.box.x2, t.rx2);
  EXPECT_LE(ink.box.y2, t.ry2);
  EXPECT_GE(ink.shown * 4, ink.pixels * 3) << "most of its ink should show on the screen";
}

}  // namespace game::test
