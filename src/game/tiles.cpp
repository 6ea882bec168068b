// The piece artwork: five 40 x 40 square patterns and the bomb, drawn by
// their recipes down the left edge of the screen, then cut into the 21
// piece images and the all-black blank image.
#include "game/game.h"
#include "platform/graphics.h"
#include "platform/runtime.h"

void* TileImages[kPieceCodes + 1];
void* BlankImage;

// The images are never released: a fresh start simply forgets them.
void ForgetTileImages() {
  for (void*& image : TileImages) image = nullptr;
  BlankImage = nullptr;
}

namespace {

// One horizontal line from x `x1` to `x2` on every row y1..y2, top down.
void Rows(int y1, int y2, int x1, int x2) {
  for (int y = y1; y <= y2; ++y) gfx::DrawLine(x1, y, x2, y);
}

// One circle outline at (x, y) for every radius r1..r2, smallest first.
void Rings(int x, int y, int r1, int r2) {
  for (int r = r1; r <= r2; ++r) gfx::DrawCircle(x, y, r);
}

void DrawShape1() {
  gfx::SetColour(8);
  Rows(2, 41, 2, 41);
  for (int r = 2; r <= 19; ++r) {  // each ring in the colour of its radius
    gfx::SetColour(r);
    gfx::DrawCircle(21, 21, r);
  }
}

void DrawShape2() {
  gfx::SetColour(1);
  Rows(102, 141, 2, 41);
  gfx::SetColour(2);
  Rings(21, 121, 2, 17);
  gfx::SetColour(5);
  Rings(21, 121, 1, 10);
  gfx::SetColour(14);
  Rings(21, 121, 1, 4);
}

void DrawShape3() {
  gfx::SetColour(6);
  Rows(202, 241, 2, 41);
  gfx::SetColour(2);
  Rows(210, 233, 10, 32);
  gfx::SetColour(2);
  gfx::DrawSolidEllipse(21, 222, 4, 11);  // the cross: outlined green, filled white
  gfx::SetColour(2);
  gfx::DrawSolidEllipse(21, 222, 11, 4);
}

void DrawShape4() {
  gfx::SetColour(8);
  Rows(302, 341, 2, 41);
  gfx::SetColour(7);
  for (int y = 302; y <= 341; ++y)
    if (y % 4 == 0) gfx::DrawLine(2, y, 41, y);
  gfx::SetColour(16);
  for (int x = 2; x <= 41; ++x)
    if (x % 4 == 0) gfx::DrawLine(x, 302, x, 341);
  gfx::SetColour(7);
  Rings(21, 322, 5, 14);
  gfx::SetColour(15);
  gfx::DrawLine(2, 302, 41, 302);
  gfx::DrawLine(2, 302, 2, 341);
  gfx::DrawLine(2, 341, 41, 341);
  gfx::DrawLine(41, 341, 41, 302);
  gfx::SetColour(7);
  gfx::DrawLine(2, 341, 41, 302);
  gfx::DrawLine(2, 302, 41, 341);
}

void DrawShape5() {
  gfx::SetColour(4);
  Rows(402, 441, 2, 41);
  gfx::SetColour(16);
  gfx::DrawRect(9, 410, 33, 432);
  gfx::SetColour(16);
  Rings(21, 421, 1, 8);
  gfx::SetColour(16);
  Rings(9, 410, 1, 4);
  Rings(33, 410, 1, 4);
  Rings(33, 432, 1, 4);
  Rings(9, 432, 1, 4);
}

void DrawBomb() {
  gfx::SetColour(1);
  for (int r = 1; r <= 9; ++r) {
    if (r == 8) gfx::SetColour(6);  // the outer two rings are brown
    gfx::DrawCircle(508, 436, r);
  }
  gfx::SetColour(14);
  gfx::UseFont(2, 0, 2);
  gfx::DrawText(501, 432, "BOMB");
}

// A heap buffer of the size the image needs, holding the rectangle's pixels.
void* Capture(int x1, int y1, int x2, int y2) {
  void* store = rt::AllocateBuffer(gfx::ImageBytes(x1, y1, x2, y2));
  gfx::CaptureImage(x1, y1, x2, y2, store);
  return store;
}

}  // namespace

// Called once by the program flow at start-up, with graphics mode off:
// draws the artwork, captures TileImages[1..21] and BlankImage, and leaves
// graphics mode. Ends the program with exit code 1 when graphics mode
// cannot be entered; a buffer the heap cannot give is run-time error 203.
void BuildTiles() {
  gfx::EnterGraphics();
  if (gfx::EntryResult() != 0) rt::EndProgram(1);

  DrawShape1();
  DrawShape2();
  DrawShape3();
  DrawShape4();
  DrawShape5();
  DrawBomb();

  TileImages[kBomb] = Capture(499, 427, 518, 446);
  for (int code = 1; code <= 20; ++code) {
    // Quarter q of shape s: its 20 x 20 corner of the pattern square.
    const int q = QuarterOf(code), s = ShapeOf(code);
    const int x = 2 + 20 * ((q - 1) % 2);
    const int y = 2 + 100 * (s - 1) + 20 * ((q - 1) / 2);
    TileImages[code] = Capture(x, y, x + 19, y + 19);
  }

  gfx::SetColour(16);
  Rows(2, 41, 2, 41);
  BlankImage = Capture(2, 2, 21, 21);

  gfx::LeaveGraphics();
}
