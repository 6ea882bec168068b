// The help page, main menu item 2. See shell.h.
#include <string>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "shell/shell.h"

namespace {

// Each line is stored with the trailing blanks that pad it to its length;
// the blanks draw nothing.
struct HelpLine {
  int y;
  const char* text;
  int trailingBlanks;
};

constexpr HelpLine kHelpLines[] = {
    {70, "Mozaikon is a game similar to the popular game Tumblo. The objective is", 1},
    {85, "to make the five basic shapes shown at the right side of the screen in", 2},
    {100, "the game. Every time you make one of those shapes, they disappear and you", 0},
    {115, "score 10 points. The objective is to score the maximum amount of points.", 0},
    {130, "All the pieces come down  from the middle of the screen. If the middle", 0},
    {145, "column fills all the way to the top, the game ends. There are 11 boxes ho-", 0},
    {160, "rizantaly and 18 boxes vertically. A bomb earases a misplaced piece. The", 2},
    {175, "chances of getting a bomb is 1:21.", 38},
    {205, "Controllers:", 60},
    {220, "Left and Right arrow keys (<- ->): left and right movement of the block", 1},
    {235, "Spacebar: rotates the block 90\xF8 clockwise", 31},
    {250, "-Q- : quit to main menu", 49},
    {270, "Please note that unlike tumblo, if a piece under another piece gets", 5},
    {285, "earased, the top piece will not fall down.", 30},
};

}  // namespace

void ShowHelp() {
  gfx::ClearScreen();
  gfx::SetColour(2);
  gfx::UseFont(9, 0, 2);
  gfx::DrawText(200, 4, "Mozaikon Help");
  gfx::SetColour(8);
  gfx::DrawRect(20, 60, 606, 390);
  gfx::SetColour(7);
  gfx::UseFont(2, 0, 5);
  for (const HelpLine& line : kHelpLines)
    gfx::DrawText(36, line.y, std::string(line.text) + std::string(line.trailingBlanks, ' '));
  gfx::SetColour(8);
  gfx::UseFont(9, 0, 1);
  gfx::DrawText(136, 310, "Press any key to continue");
  rt::TakeKeyCode();
}
