// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The play screen: the empty well and its frame, the title and the border
// of name texts, the legend of shapes, the controls and the score board.
#include <string>

#include "game/game_screen.h"

#include "game/game_state.h"
#include "machine/draw_steps.h"
#include "machine/graphics.h"
#include "machine/runtime.h"

namespace game {

namespace {

using machine::Colour, machine::Font, machine::Line, machine::Paste, machine::Rect, machine::Rows, machine::Text;

std::string Repeated(std::string_view text, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += text;
  return s;
}

// The border's name texts, each name followed by a blank.
const std::string kNames9 = Repeated("Mozaikon ", 9), kNames6 = Repeated("Mozaikon ", 6);
const std::string kBlankNames9 = " " + kNames9;

// Each colour and text style holds until the next step that sets it.
const machine::Step kFrameAndTitle[] = {
    Colour(5), Line(198, 78, 422, 78), Line(198, 78, 198, 442), Line(198, 442, 422, 442), Line(422, 442, 422, 78),
    Colour(2), Font(4, 0, 6), Text(153, 5, "-=Mozaikon=-"),
};

// Name texts down the left and right edges and along the top and bottom,
// and the frame inside them.
const machine::Step kBorder[] = {
    Colour(8), Font(2, 1, 4), Text(0, 5, kNames9),
    Font(2, 0, 4), Text(4, 0, kNames9), Text(470, 0, kNames6),
    Font(2, 1, 4), Text(630, 5, kNames9),
    Font(2, 0, 4), Text(7, 468, kBlankNames9), Text(480, 468, "Mozaikon Mozaikon Mozaikon"),
    Line(14, 14, 630, 14), Line(14, 14, 14, 468), Line(14, 468, 630, 468), Line(630, 14, 630, 468),
};

const machine::Step kLegend[] = {
    Colour(10), Font(7, 0, 1), Text(14, 86, " Possible Shapes:"),
    // Each shape as its complete square (shape 4 left of shape 3), and the
    // bomb on its own.
    Paste(40, 142, TileImages[1]), Paste(60, 142, TileImages[2]), Paste(40, 162, TileImages[3]),
    Paste(60, 162, TileImages[4]), Paste(110, 142, TileImages[5]), Paste(130, 142, TileImages[6]),
    Paste(110, 162, TileImages[7]), Paste(130, 162, TileImages[8]), Paste(110, 212, TileImages[9]),
    Paste(130, 212, TileImages[10]), Paste(110, 232, TileImages[11]), Paste(130, 232, TileImages[12]),
    Paste(40, 212, TileImages[13]), Paste(60, 212, TileImages[14]), Paste(40, 232, TileImages[15]),
    Paste(60, 232, TileImages[16]), Paste(40, 282, TileImages[17]), Paste(60, 282, TileImages[18]),
    Paste(40, 302, TileImages[19]), Paste(60, 302, TileImages[20]), Paste(118, 282, TileImages[21]),
    Colour(12), Font(3, 0, 1), Text(107, 304, "BOMB"),
    // The arrow from the bomb to the lines about it.
    Colour(13), Line(112, 330, 142, 330), Line(121, 330, 121, 348), Line(121, 348, 24, 348),
    Line(24, 348, 24, 390), Line(24, 390, 30, 390), Line(30, 390, 30, 386), Line(30, 390, 30, 394),
    Line(30, 394, 34, 390), Line(30, 386, 34, 390),
    Colour(3), Font(5, 0, 1), Text(44, 350, "If you misplace"), Text(44, 370, "a piece, you"),
    Text(44, 390, "can make it dis-"), Text(44, 410, "appear using a"), Text(44, 430, "bomb!"),
    // The L-shaped frame round the squares, the box round the legend's
    // title, and the two posts between them.
    Colour(11), Line(28, 130, 28, 334), Line(28, 130, 160, 130), Line(28, 334, 91, 334), Line(91, 334, 91, 268),
    Line(91, 268, 160, 268), Line(160, 268, 160, 130),
    Colour(14), Line(20, 84, 20, 114), Line(20, 84, 174, 84), Line(20, 114, 174, 114), Line(174, 114, 174, 84),
    Colour(4), Line(50, 115, 50, 129), Line(51, 115, 51, 129), Line(80, 115, 80, 129), Line(81, 115, 81, 129),
};

const machine::Step kControls[] = {
    // Arrows left of the well, fading downwards, and the corner glyphs.
    Colour(15), Font(2, 0, 6), Text(170, 146, "->"), Colour(7), Text(170, 166, "->"),
    Colour(8), Text(170, 186, "->"),
    Font(4, 0, 6), Text(47, 10, "\xB2\xB2"), Text(510, 10, "\xB2\xB2"),
    // The controls box, its title box and the posts between them.
    Colour(10), Font(7, 0, 1), Text(458, 86, "Controllers:"),
    Colour(14), Rect(454, 84, 564, 114),
    Colour(4), Line(516, 115, 516, 129), Line(515, 115, 515, 129), Line(538, 115, 538, 129),
    Line(539, 115, 539, 129),
    Font(6, 0, 2), Text(462, 130, "Movements:"),
    Colour(5), Font(2, 0, 5), Text(458, 168, "<- Left arrow"), Text(458, 188, "Right arrow ->"),
    Colour(12), Text(458, 208, "Space to rotate"),
    Colour(9), Rect(450, 130, 580, 240),
    // Arrows right of the well.
    Colour(15), Font(2, 0, 6), Text(428, 146, "<-"), Colour(7), Text(428, 166, "<-"),
    Colour(8), Text(428, 186, "<-"),
    Font(10, 0, 13), Text(468, 176, "\xE8"),
};

const machine::Step kScoreBoard[] = {
    Colour(1), Rect(450, 250, 580, 460),
    Colour(16), Rows(320, 390, 490, 540),
    Colour(2), Font(3, 0, 1), Text(487, 328, "Score:"),
    Colour(6), Text(487, 348, "0"),  // the square rule rewrites the score here
    Colour(11), Font(2, 0, 4), Text(482, 272, "Score Board"), Text(482, 428, "Score Board"),
    Colour(4), Font(2, 0, 5), Text(250, 446, "Press -Q- to quit"),
};

// The play screen, in the order it is drawn.
const std::span<const machine::Step> kPlayScreen[] = {kFrameAndTitle, kBorder, kLegend, kControls, kScoreBoard};

}  // namespace

// Called by the program flow before each game, after BuildTiles has run:
// enters graphics mode and draws the whole play screen with an empty well
// and a score of "0", leaving graphics mode on. Ends the program with exit
// code 1 when graphics mode cannot be entered.
void DrawGameScreen() {
  machine::EnterGraphics();
  if (machine::EntryResult() != 0) machine::EndProgram(base::kFailed);
  for (std::span<const machine::Step> part : kPlayScreen) machine::RunSteps(part);
}

}  // namespace game
