// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Gamepads on the real window device, with SDL's virtual joystick plugged
// in and out in the test's own process: the d-pad and the left stick are the
// arrows, A the space bar, Start Enter and Back Q; a held direction repeats
// as a held key does; a pad's press ends a pause and counts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "devices/window/device_window_pad.h"
#include "devices/window/window_support.h"
#include "machine/keyboard.h"

namespace {

using namespace devices::window::test;

// A virtual pad with every button and axis of SDL's game controller, in
// SDL's own order, plugged in for the length of a test.
class WindowPad : public WindowDevice {
 protected:
  void SetUp() override {
    WindowDevice::SetUp();
    before_ = devices::window::OpenPads();  // a real pad on the machine counts too
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index_, 0) << SDL_GetError();
    stick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
    EXPECT_FALSE(Keys());  // the device takes the pad in
    ASSERT_EQ(devices::window::OpenPads(), before_ + 1);
  }
  void TearDown() override {
    if (stick_ != nullptr) Unplug();
  }
  void Unplug() {
    SDL_JoystickClose(stick_);
    stick_ = nullptr;
    SDL_JoystickDetachVirtual(index_);
    EXPECT_FALSE(Keys());
    EXPECT_EQ(devices::window::OpenPads(), before_);
  }
  void Button(SDL_GameControllerButton b, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0), 0) << SDL_GetError();
  }
  void Axis(SDL_GameControllerAxis a, int value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick_, a, static_cast<Sint16>(value)), 0) << SDL_GetError();
  }
  // Takes in what the device has without blocking; true when a key came.
  static bool Keys() { return machine::KeyWaiting(); }
  // Every key code waiting, as "code code ...".
  static std::string Codes() {
    std::string s;
    while (machine::KeyWaiting()) s += std::to_string(machine::TakeKeyCode()) + " ";
    return s;
  }

  int before_ = 0;
  int index_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(WindowPad, ButtonsAndTheDpadAreTheGamesKeys) {
  const struct {
    SDL_GameControllerButton button;
    const char* codes;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "0 72 "},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "0 80 "},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "0 75 "}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "0 77 "},
      {SDL_CONTROLLER_BUTTON_A, "32 "},           {SDL_CONTROLLER_BUTTON_START, "13 "},
      {SDL_CONTROLLER_BUTTON_BACK, "113 "},       {SDL_CONTROLLER_BUTTON_B, ""},
      {SDL_CONTROLLER_BUTTON_Y, ""},
  };
  for (const auto& b : buttons) {
    Button(b.button, true);
    EXPECT_EQ(Codes(), b.codes) << SDL_GameControllerGetStringForButton(b.button) << " pressed";
    Button(b.button, false);
    EXPECT_EQ(Codes(), "") << SDL_GameControllerGetStringForButton(b.button) << " let go";
  }
  EXPECT_EQ(devices::window::PadRepeatDue(), -1);  // nothing held: nothing to wake for
}

// The stick counts past half way and lets go under a third of the way;
// a direction held by both the stick and the d-pad is one press.
TEST_F(WindowPad, TheLeftStickIsTheArrowsWithAMarginAroundItsMiddle) {
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -10000);
  EXPECT_EQ(Codes(), "");
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
  EXPECT_EQ(Codes(), "0 75 ");
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -12000);  // still past the let-go line
  EXPECT_EQ(Codes(), "");
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -25000);
  EXPECT_EQ(Codes(), "");
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_EQ(Codes(), "0 77 ");
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
  EXPECT_EQ(Codes(), "0 80 ");
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(Codes(), "");
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
  EXPECT_EQ(Codes(), "0 72 ");
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000);  // the right stick is no arrow
  EXPECT_EQ(Codes(), "");
}

// Held, a direction repeats after half a second, then 30 times a second,
// woken by the repeat's own time; let go, it stops. (Lower bounds only.)
TEST_F(WindowPad, AHeldDirectionRepeatsAsAHeldKeyDoes) {
  const auto pressed = std::chrono::steady_clock::now();  // before the press, which starts the repeat's clock
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_EQ(Codes(), "0 77 ");
  int rights = 1;
  while (rights < 4) {
    const devices::Event e = devices::WaitEvent(-1);  // a key read with no limit: the repeat ends it
    if (e.kind == devices::Event::kKey) {
      EXPECT_EQ(e.key.code, 0);
      EXPECT_EQ(e.key.scan, 77);
      ++rights;
    }
    ASSERT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(30)) << "no repeat";
  }
  EXPECT_GE(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(500 + 2 * 33));
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_FALSE(Keys());
  EXPECT_EQ(devices::window::PadRepeatDue(), -1);
}

TEST_F(WindowPad, APadsPressEndsAPauseAndCounts) {
  PushKeyDown(SDLK_PAUSE);
  EXPECT_FALSE(Keys());
  Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(Codes(), "32 ");
  Button(SDL_CONTROLLER_BUTTON_A, false);
  // Without the focus, the pad does nothing.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_FALSE(Keys());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(Codes(), "");
  Button(SDL_CONTROLLER_BUTTON_START, false);
}

// Pulled out while a direction is held: let go, no repeat left behind; a
// pad plugged in again is taken again.
TEST_F(WindowPad, APadPulledOutIsLetGoAndOnePluggedInTaken) {
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(Codes(), "0 75 ");
  Unplug();
  EXPECT_EQ(devices::window::PadRepeatDue(), -1);
  SetUp();
  Button(SDL_CONTROLLER_BUTTON_BACK, true);
  EXPECT_EQ(Codes(), "113 ");
}

}  // namespace
