// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The title, help and credits pages: their golden pictures on a screen that
// was busy before, the one key code each takes, and what happens when
// graphics mode is not there for them.
#include <string>

#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "devices/script/device_script.h"
#include "shell/shell.h"
#include "support/golden.h"
#include "support/scripted.h"

namespace {

using testsupport::RunEnding;
using PageTest = testsupport::Scripted;

struct Page {
  const char* name;  // and its golden picture's
  void (*show)();
  bool leavesGraphicsOn;
};
const Page kPages[] = {
    {"title", &ShowTitleScreen, false},
    {"help", &ShowHelp, true},
    {"credits", &ShowCredits, true},
};

// What the main menu leaves behind: graphics on and a busy screen that the
// help and credits pages must clear.
void LeaveAMenuOnScreen() {
  gfx::EnterGraphics();
  gfx::SetColour(1);
  for (int y = 0; y < gfx::kHeight; y += 2) gfx::DrawLine(0, y, 639, y);
  gfx::SetColour(12);
  gfx::UseFont(3, 1, 7);
}

TEST_F(PageTest, EachPageShowsItsGoldenPictureOnAClearedScreen) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    gfx::ResetGraphics();
    LeaveAMenuOnScreen();
    script::PushKey(script::Char(rt::kEnter));
    page.show();
    EXPECT_EQ(gfx::GraphicsOn(), page.leavesGraphicsOn);
    EXPECT_TRUE(testsupport::SamePicture(testsupport::Snapshot(), testsupport::GoldenPicture(page.name)));
  }
}

// Each page takes exactly one key code; a two-code key leaves its second.
struct Key {
  const char* name;
  rt::KeyPress press;
  bool leavesCode;
  std::uint8_t left;
};

TEST_F(PageTest, AnyKeyEndsAPageAndOnlyItsFirstCodeIsRead) {
  const Key keys[] = {
      {"Enter", script::Char(rt::kEnter), false, 0},
      {"Escape", script::Char(rt::kEscape), false, 0},
      {"space", script::Char(' '), false, 0},
      {"q", script::Char('q'), false, 0},
      {"down arrow", script::Extended(rt::kScanDown), true, rt::kScanDown},
      {"up arrow", script::Extended(rt::kScanUp), true, rt::kScanUp},
      {"F1", script::Extended(59), true, 59},
  };
  for (const Page& page : kPages)
    for (const Key& key : keys) {
      SCOPED_TRACE(std::string(page.name) + ", " + key.name);
      script::Reset();
      rt::ResetKeyboard();
      gfx::ResetGraphics();
      LeaveAMenuOnScreen();
      script::PushKey(key.press);
      page.show();
      EXPECT_EQ(rt::KeyWaiting(), key.leavesCode);
      if (key.leavesCode) {
        EXPECT_EQ(rt::TakeKeyCode(), key.left);
      }
    }
}

TEST_F(PageTest, HelpAndCreditsWithGraphicsOffEndTheProgramAtTheirFirstStep) {
  for (void (*page)() : {&ShowHelp, &ShowCredits}) {
    script::Reset();
    script::PushKey(script::Char(' '));
    EXPECT_EQ(RunEnding(page), 1);
    EXPECT_EQ(script::ConsoleText(), "BGI Error: Graphics not initialized (use InitGraph)\r\n");
    EXPECT_EQ(script::PendingScriptKeys(), 1u);
  }
}

}  // namespace
