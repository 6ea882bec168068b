// The play screen: the empty well and its frame, the title and the border
// of name texts, the legend of shapes, the controls and the score board.
#include <string>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/runtime.h"

namespace {

std::string Repeated(std::string_view text, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += text;
  return s;
}

void Line(int x1, int y1, int x2, int y2) { gfx::DrawLine(x1, y1, x2, y2); }

// Where each piece image stands in the legend: shape by shape, each as its
// complete square, with the bomb on its own.
struct Paste {
  int code, x, y;
};
constexpr Paste kLegend[] = {
    {1, 40, 142},   {2, 60, 142},   {3, 40, 162},   {4, 60, 162},   {5, 110, 142},
    {6, 130, 142},  {7, 110, 162},  {8, 130, 162},  {9, 110, 212},  {10, 130, 212},
    {11, 110, 232}, {12, 130, 232}, {13, 40, 212},  {14, 60, 212},  {15, 40, 232},
    {16, 60, 232},  {17, 40, 282},  {18, 60, 282},  {19, 40, 302},  {20, 60, 302},
    {21, 118, 282},
};

void DrawFrameAndTitle() {
  gfx::SetColour(5);
  Line(198, 78, 422, 78);
  Line(198, 78, 198, 442);
  Line(198, 442, 422, 442);
  Line(422, 442, 422, 78);
  gfx::SetColour(2);
  gfx::UseFont(4, 0, 6);
  gfx::DrawText(153, 5, "-=Mozaikon=-");
}

void DrawBorder() {
  const std::string n9 = Repeated("Mozaikon ", 9), n6 = Repeated("Mozaikon ", 6);
  gfx::SetColour(8);
  gfx::UseFont(2, 1, 4);
  gfx::DrawText(0, 5, n9);
  gfx::UseFont(2, 0, 4);
  gfx::DrawText(4, 0, n9);
  gfx::DrawText(470, 0, n6);
  gfx::UseFont(2, 1, 4);
  gfx::DrawText(630, 5, n9);
  gfx::UseFont(2, 0, 4);
  gfx::DrawText(7, 468, " " + n9);
  gfx::DrawText(480, 468, "Mozaikon Mozaikon Mozaikon");
  Line(14, 14, 630, 14);
  Line(14, 14, 14, 468);
  Line(14, 468, 630, 468);
  Line(630, 14, 630, 468);
}

void DrawLegend() {
  gfx::SetColour(10);
  gfx::UseFont(7, 0, 1);
  gfx::DrawText(14, 86, " Possible Shapes:");
  for (const Paste& p : kLegend) gfx::PasteImage(p.x, p.y, TileImages[p.code]);
  gfx::SetColour(12);
  gfx::UseFont(3, 0, 1);
  gfx::DrawText(107, 304, "BOMB");
  // The arrow from the bomb to the lines about it.
  gfx::SetColour(13);
  Line(112, 330, 142, 330);
  Line(121, 330, 121, 348);
  Line(121, 348, 24, 348);
  Line(24, 348, 24, 390);
  Line(24, 390, 30, 390);
  Line(30, 390, 30, 386);
  Line(30, 390, 30, 394);
  Line(30, 394, 34, 390);
  Line(30, 386, 34, 390);
  gfx::SetColour(3);
  gfx::UseFont(5, 0, 1);
  gfx::DrawText(44, 350, "If you misplace");
  gfx::DrawText(44, 370, "a piece, you");
  gfx::DrawText(44, 390, "can make it dis-");
  gfx::DrawText(44, 410, "appear using a");
  gfx::DrawText(44, 430, "bomb!");
  // The L-shaped frame round the squares, the box round the legend's
  // title, and the two posts between them.
  gfx::SetColour(11);
  Line(28, 130, 28, 334);
  Line(28, 130, 160, 130);
  Line(28, 334, 91, 334);
  Line(91, 334, 91, 268);
  Line(91, 268, 160, 268);
  Line(160, 268, 160, 130);
  gfx::SetColour(14);
  Line(20, 84, 20, 114);
  Line(20, 84, 174, 84);
  Line(20, 114, 174, 114);
  Line(174, 114, 174, 84);
  gfx::SetColour(4);
  Line(50, 115, 50, 129);
  Line(51, 115, 51, 129);
  Line(80, 115, 80, 129);
  Line(81, 115, 81, 129);
}

void DrawControls() {
  // Arrows left of the well, fading downwards, and the corner glyphs.
  gfx::SetColour(15);
  gfx::UseFont(2, 0, 6);
  gfx::DrawText(170, 146, "->");
  gfx::SetColour(7);
  gfx::DrawText(170, 166, "->");
  gfx::SetColour(8);
  gfx::DrawText(170, 186, "->");
  gfx::UseFont(4, 0, 6);
  gfx::DrawText(47, 10, "\xB2\xB2");
  gfx::DrawText(510, 10, "\xB2\xB2");
  // The controls box, its title box and the posts between them.
  gfx::SetColour(10);
  gfx::UseFont(7, 0, 1);
  gfx::DrawText(458, 86, "Controllers:");
  gfx::SetColour(14);
  gfx::DrawRect(454, 84, 564, 114);
  gfx::SetColour(4);
  Line(516, 115, 516, 129);
  Line(515, 115, 515, 129);
  Line(538, 115, 538, 129);
  Line(539, 115, 539, 129);
  gfx::UseFont(6, 0, 2);
  gfx::DrawText(462, 130, "Movements:");
  gfx::SetColour(5);
  gfx::UseFont(2, 0, 5);
  gfx::DrawText(458, 168, "<- Left arrow");
  gfx::DrawText(458, 188, "Right arrow ->");
  gfx::SetColour(12);
  gfx::DrawText(458, 208, "Space to rotate");
  gfx::SetColour(9);
  gfx::DrawRect(450, 130, 580, 240);
  // Arrows right of the well.
  gfx::SetColour(15);
  gfx::UseFont(2, 0, 6);
  gfx::DrawText(428, 146, "<-");
  gfx::SetColour(7);
  gfx::DrawText(428, 166, "<-");
  gfx::SetColour(8);
  gfx::DrawText(428, 186, "<-");
  gfx::UseFont(10, 0, 13);
  gfx::DrawText(468, 176, "\xE8");
}

void DrawScoreBoard() {
  gfx::SetColour(1);
  gfx::DrawRect(450, 250, 580, 460);
  gfx::SetColour(16);
  for (int y = 320; y <= 390; ++y) Line(490, y, 540, y);
  gfx::SetColour(2);
  gfx::UseFont(3, 0, 1);
  gfx::DrawText(487, 328, "Score:");
  gfx::SetColour(6);
  gfx::DrawText(487, 348, "0");  // the square rule rewrites the score here
  gfx::SetColour(11);
  gfx::UseFont(2, 0, 4);
  gfx::DrawText(482, 272, "Score Board");
  gfx::DrawText(482, 428, "Score Board");
  gfx::SetColour(4);
  gfx::UseFont(2, 0, 5);
  gfx::DrawText(250, 446, "Press -Q- to quit");
}

}  // namespace

// Called by the program flow before each game, after BuildTiles has run:
// enters graphics mode and draws the whole play screen with an empty well
// and a score of "0", leaving graphics mode on. Ends the program with exit
// code 1 when graphics mode cannot be entered.
void DrawGameScreen() {
  gfx::EnterGraphics();
  if (gfx::EntryResult() != 0) rt::EndProgram(1);
  DrawFrameAndTitle();
  DrawBorder();
  DrawLegend();
  DrawControls();
  DrawScoreBoard();
}
