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

namespace shell {

namespace {

using support::RunEnding;
using PageTest = support::Scripted;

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
  machine::EnterGraphics();
  machine::SetColour(1);
  for (int y = 0; y < machine::kHeight; y += 2) machine::DrawLine(0, y, 639, y);
  machine::SetColour(12);
  machine::UseFont(3, 1, 7);
}

TEST_F(PageTest, EachPageShowsItsGoldenPictureOnAClearedScreen) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    machine::ResetGraphics();
    LeaveAMenuOnScreen();
    devices::script::PushKey(devices::script::Char(machine::kEnter));
    page.show();
    EXPECT_EQ(machine::GraphicsOn(), page.leavesGraphicsOn);
    EXPECT_TRUE(support::SamePicture(support::Snapshot(), support::GoldenPicture(page.name)));
  }
}

// Each page takes exactly one key code; a two-code key leaves its second.
struct Key {
  const char* name;
  machine::KeyPress press;
  bool leavesCode;
  std::uint8_t left;
};

TEST_F(PageTest, AnyKeyEndsAPageAndOnlyItsFirstCodeIsRead) {
  const Key keys[] = {
      {"Enter", devices::script::Char(machine::kEnter), false, 0},
      {"Escape", devices::script::Char(machine::kEscape), false, 0},
      {"space", devices::script::Char(' '), false, 0},
      {"q", devices::script::Char('q'), false, 0},
      {"down arrow", devices::script::Extended(machine::kScanDown), true, machine::kScanDown},
      {"up arrow", devices::script::Extended(machine::kScanUp), true, machine::kScanUp},
      {"F1", devices::script::Extended(59), true, 59},
  };
  for (const Page& page : kPages)
    for (const Key& key : keys) {
      SCOPED_TRACE(std::string(page.name) + ", " + key.name);
      devices::script::Reset();
      machine::ResetKeyboard();
      machine::ResetGraphics();
      LeaveAMenuOnScreen();
      devices::script::PushKey(key.press);
      page.show();
      EXPECT_EQ(machine::KeyWaiting(), key.leavesCode);
      if (key.leavesCode) {
        EXPECT_EQ(machine::TakeKeyCode(), key.left);
      }
    }
}

TEST_F(PageTest, HelpAndCreditsWithGraphicsOffEndTheProgramAtTheirFirstStep) {
  for (void (*page)() : {&ShowHelp, &ShowCredits}) {
    devices::script::Reset();
    devices::script::PushKey(devices::script::Char(' '));
    EXPECT_EQ(RunEnding(page), 1);
    EXPECT_EQ(devices::script::ConsoleText(), "BGI Error: Graphics not initialized (use InitGraph)\r\n");
    EXPECT_EQ(devices::script::PendingScriptKeys(), 1u);
  }
}

}  // namespace

}  // namespace shell
