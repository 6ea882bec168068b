// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window's own keys and standing still, on the real window device with
// SDL's dummy video driver: F12 saves the canvas and reaches no key read;
// the Pause key and a lost focus stand the program still (the picture
// dimmed, no key handed out, the program's clock stopped) until Pause again,
// another key, or the focus's return.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "machine/delay.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "session/screenshot.h"
#include "devices/window/device_window_options.h"
#include "support/files.h"
#include "devices/window/device_window_options.h"
#include "devices/window/window_support.h"

namespace {

using namespace devices::window::test;
namespace fs = std::filesystem;

// Standard error into a file for the length of a test.
class StderrToFile {
 public:
  explicit StderrToFile(const fs::path& path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    std::FILE* f = std::fopen(path.c_str(), "w");
    dup2(fileno(f), STDERR_FILENO);
    std::fclose(f);
  }
  ~StderrToFile() { Restore(); }
  std::string Text() {
    Restore();
    return support::ReadFile(path_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  fs::path path_;
  int saved_ = -1;
};

// Takes in what the device has without blocking; true when a key came.
bool LookForKey() { return machine::KeyWaiting(); }

class WindowStill : public WindowDevice {
 protected:
  void SetUp() override {
    WindowDevice::SetUp();
    home_ = support::ScratchFolder();
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    unsetenv("XDG_PICTURES_DIR");
    devices::window::SetPictureSaver(session::SaveScreenshot);  // as the desktop program does
    machine::ResetGraphics();
    machine::EnterGraphics();
    ASSERT_EQ(machine::EntryResult(), 0);
    machine::SetColour(14);
    machine::DrawRect(10, 20, 300, 200);
    machine::DrawCircle(400, 300, 50);
    machine::PresentFrame();
  }
  void TearDown() override {
    devices::window::SetPictureSaver(nullptr);
    // Whatever a test left, the next starts with the program moving.
    devices::window::GoOnUnfocused(false);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushKeyDown(SDLK_ESCAPE);
    while (devices::WaitEvent(0).kind != devices::Event::kNone) {
    }
  }
  // The picture's pixel at a canvas point, as the window paints it now.
  std::uint32_t Shown(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(devices::window::Window());
    const devices::window::Placement p = devices::window::PlaceCanvas(s->w, s->h);
    return SurfaceRgb(p.x + x * p.w / kW, p.y + y * p.h / kH);
  }
  static std::uint32_t Dim(std::uint32_t rgb) { return (rgb >> 1) & 0x7F7F7F; }

  fs::path home_;
};

TEST_F(WindowStill, F12SavesTheCanvasExactlyAndNoKeyReadSeesIt) {
  StderrToFile err(home_ / "stderr");
  PushText("a");
  PushKeyDown(SDLK_F12);
  PushText("b");
  ASSERT_TRUE(LookForKey());
  EXPECT_EQ(machine::TakeKeyCode(), 'a');
  EXPECT_EQ(machine::TakeKeyCode(), 'b');
  EXPECT_FALSE(LookForKey());
  const std::string said = err.Text();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(home_ / "Pictures")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u) << said;
  EXPECT_EQ(said, "mozaikon: screenshot saved as " + files[0].string() + "\n");
  EXPECT_EQ(files[0].filename().string().rfind("mozaikon-", 0), 0u);
  const support::RgbPicture pic = support::ReadPngRgb(files[0]);
  EXPECT_TRUE(pic.rgb == support::PaletteRgb(machine::Pixels(), 640 * 480, machine::kPalette));
}

// F12 with graphics mode off (a page that cleared the text screen) saves
// the screen that is shown: the black text screen, not the canvas behind it.
TEST_F(WindowStill, F12OutOfGraphicsModeSavesTheTextScreenThatIsShown) {
  machine::LeaveGraphics();
  machine::PresentFrame();
  StderrToFile err(home_ / "stderr");
  PushKeyDown(SDLK_F12);
  EXPECT_FALSE(LookForKey());
  const std::string said = err.Text();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(home_ / "Pictures")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u) << said;
  const std::vector<std::uint8_t> black(640 * 480, 0);
  EXPECT_TRUE(support::ReadPngRgb(files[0]).rgb == support::PaletteRgb(black.data(), 640 * 480, machine::kPalette));
  EXPECT_EQ(Shown(10, 20), 0u);
}

TEST_F(WindowStill, AFailedScreenshotSaysWhyInOneLineAndChangesNothing) {
  support::WriteFile(home_ / "Pictures", "in the way");
  std::vector<std::uint8_t> before(machine::Pixels(), machine::Pixels() + 640 * 480);
  StderrToFile err(home_ / "stderr");
  PushText("a");
  PushKeyDown(SDLK_F12);
  PushText("b");
  EXPECT_EQ(machine::TakeKeyCode(), 'a');
  EXPECT_EQ(machine::TakeKeyCode(), 'b');
  const std::string said = err.Text();
  EXPECT_EQ(said.rfind("mozaikon: the screenshot was not saved: " + (home_ / "Pictures").string() + ": ", 0), 0u)
      << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_TRUE(std::equal(before.begin(), before.end(), machine::Pixels()));
  EXPECT_EQ(support::ReadFile(home_ / "Pictures"), "in the way");
}

// The title says which picture was saved, for two seconds: a wait with no
// limit ends when the title goes back (and not before, but for the dummy
// video driver's own slices of sleep), the program seeing no event.
TEST_F(WindowStill, F12SaysTheSavedNameInTheTitleForTwoSeconds) {
  StderrToFile err(home_ / "stderr");
  PushKeyDown(SDLK_F12);
  EXPECT_FALSE(LookForKey());
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(home_ / "Pictures")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u) << err.Text();
  EXPECT_EQ(SDL_GetWindowTitle(devices::window::Window()), "Mozaikon \u2014 saved " + files[0].filename().string());
  const auto saved = std::chrono::steady_clock::now();
  while (std::string(SDL_GetWindowTitle(devices::window::Window())) != "Mozaikon") {
    ASSERT_EQ(devices::WaitEvent(-1).kind, devices::Event::kNone);
    ASSERT_LT(std::chrono::steady_clock::now() - saved, std::chrono::seconds(30)) << "the title never came back";
  }
  EXPECT_GE(std::chrono::steady_clock::now() - saved, std::chrono::milliseconds(1990));
  // A picture that cannot be saved leaves the title alone.
  fs::remove_all(home_ / "Pictures");
  support::WriteFile(home_ / "Pictures", "in the way");
  PushKeyDown(SDLK_F12);
  EXPECT_FALSE(LookForKey());
  EXPECT_STREQ(SDL_GetWindowTitle(devices::window::Window()), "Mozaikon");
}

// The pointer hides in full screen and while a game is under way (the
// program waits on the clock), shows when it moves, and hides again once it
// has rested a second; in a window at a menu it stays.
TEST_F(WindowStill, ThePointerHidesInFullScreenAndInAGameUntilItMoves) {
  auto shown = [] { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; };
  auto moved = [] {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(devices::window::Window());
    e.motion.x = 100;
    Push(e);
  };
  EXPECT_EQ(devices::WaitEvent(1).kind, devices::Event::kNone);  // a menu's key read would be -1; a delay
  EXPECT_FALSE(shown()) << "a game under way";
  moved();
  EXPECT_EQ(devices::WaitEvent(1).kind, devices::Event::kNone);
  EXPECT_TRUE(shown()) << "moved";
  const auto movedAt = std::chrono::steady_clock::now();
  while (shown()) {
    devices::WaitEvent(1000);  // the play loop's delays
    ASSERT_LT(std::chrono::steady_clock::now() - movedAt, std::chrono::seconds(30)) << "the pointer never hid";
  }
  EXPECT_GE(std::chrono::steady_clock::now() - movedAt, std::chrono::milliseconds(990));
  // A key read (a menu): the pointer back.
  PushText("a");
  EXPECT_EQ(devices::WaitEvent(-1).kind, devices::Event::kKey);
  EXPECT_TRUE(shown()) << "at a menu";
  PushKeyDown(SDLK_RETURN, KMOD_LALT);
  EXPECT_EQ(devices::WaitEvent(0).kind, devices::Event::kNone);
  EXPECT_FALSE(shown()) << "in full screen";
  moved();
  EXPECT_EQ(devices::WaitEvent(0).kind, devices::Event::kNone);
  EXPECT_TRUE(shown()) << "moved in full screen";
  PushKeyDown(SDLK_RETURN, KMOD_LALT);
  EXPECT_EQ(devices::WaitEvent(0).kind, devices::Event::kNone);
  EXPECT_TRUE(shown()) << "back in the window";
}

TEST_F(WindowStill, PauseTogglesDimsThePictureAndHoldsTheKeys) {
  const std::uint32_t yellow = machine::kPalette[14];
  ASSERT_EQ(Shown(10, 20), yellow);
  PushText("a");  // typed before the pause: kept for after it
  PushKeyDown(SDLK_PAUSE);
  EXPECT_FALSE(LookForKey());
  EXPECT_EQ(Shown(10, 20), Dim(yellow));
  EXPECT_EQ(Shown(0, 0), 0u);
  const std::uint64_t stoodAt = devices::Micros();
  // Every modifier, and repeats of a held key, do not end it.
  for (const SDL_Keycode modifier : {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT, SDLK_LGUI,
                                     SDLK_RGUI, SDLK_MODE, SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK}) {
    PushKeyDown(modifier);
    EXPECT_FALSE(LookForKey()) << SDL_GetKeyName(modifier);
    EXPECT_EQ(Shown(10, 20), Dim(yellow)) << SDL_GetKeyName(modifier) << " ended the pause";
  }
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.repeat = 1;
  repeat.key.keysym.sym = SDLK_PAUSE;
  Push(repeat);
  repeat.key.keysym.sym = SDLK_LEFT;
  Push(repeat);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(LookForKey());
  EXPECT_EQ(Shown(10, 20), Dim(yellow));
  EXPECT_EQ(devices::Micros(), stoodAt);  // the program's clock stands
  // Pause again ends it; only it is swallowed: the keys after it count.
  PushKeyDown(SDLK_PAUSE);
  PushText("c");
  ASSERT_TRUE(LookForKey());
  EXPECT_EQ(Shown(10, 20), yellow);
  EXPECT_EQ(machine::TakeKeyCode(), 'a');
  EXPECT_EQ(machine::TakeKeyCode(), 'c');
  EXPECT_FALSE(LookForKey());
  // The clock goes on again.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(devices::Micros(), stoodAt + 20000);
  // The canvas itself never dimmed.
  EXPECT_EQ(machine::PixelAt(10, 20), 14);
}

// Another key ends a pause too, and reaches the program with its text.
TEST_F(WindowStill, AnotherKeyEndsAPauseAndCounts) {
  const struct {
    const char* name;
    SDL_Keycode sym;
    const char* text;
    std::vector<int> codes;
  } keys[] = {{"q", SDLK_q, "q", {'q'}}, {"Down", SDLK_DOWN, nullptr, {0, 80}}, {"Space", SDLK_SPACE, " ", {32}}};
  for (const auto& k : keys) {
    PushKeyDown(SDLK_PAUSE);
    EXPECT_FALSE(LookForKey()) << k.name;
    PushKeyDown(k.sym);
    if (k.text != nullptr) PushText(k.text);
    ASSERT_TRUE(LookForKey()) << k.name;
    EXPECT_EQ(Shown(10, 20), machine::kPalette[14]) << k.name;
    for (const int code : k.codes) EXPECT_EQ(machine::TakeKeyCode(), code) << k.name;
    EXPECT_FALSE(LookForKey()) << k.name;
  }
}

TEST_F(WindowStill, AltEnterDuringAPauseSwitchesFullScreenAndThePauseGoesOn) {
  PushKeyDown(SDLK_PAUSE);
  EXPECT_FALSE(LookForKey());
  ASSERT_FALSE(devices::window::IsFullscreen());
  PushKeyDown(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(LookForKey());
  EXPECT_TRUE(devices::window::IsFullscreen());
  EXPECT_EQ(Shown(10, 20), Dim(machine::kPalette[14]));  // still paused, in full screen
  PushKeyDown(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(LookForKey());
  EXPECT_FALSE(devices::window::IsFullscreen());
  EXPECT_EQ(Shown(10, 20), Dim(machine::kPalette[14]));
  PushKeyDown(SDLK_PAUSE);
  EXPECT_FALSE(LookForKey());
  EXPECT_EQ(Shown(10, 20), machine::kPalette[14]);
}

TEST_F(WindowStill, F12DuringAPauseTakesThePictureAndThePauseGoesOn) {
  StderrToFile err(home_ / "stderr");
  PushKeyDown(SDLK_PAUSE);
  EXPECT_FALSE(LookForKey());
  PushKeyDown(SDLK_F12);
  EXPECT_FALSE(LookForKey());
  EXPECT_EQ(Shown(10, 20), Dim(machine::kPalette[14]));  // still paused
  PushKeyDown(SDLK_PAUSE);
  EXPECT_FALSE(LookForKey());
  EXPECT_EQ(Shown(10, 20), machine::kPalette[14]);
  const std::string said = err.Text();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(home_ / "Pictures")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u) << said;
  EXPECT_EQ(said, "mozaikon: screenshot saved as " + files[0].string() + "\n");
  // The game's own picture, not the dimmed one.
  EXPECT_TRUE(support::ReadPngRgb(files[0]).rgb ==
              support::PaletteRgb(machine::Pixels(), 640 * 480, machine::kPalette));
}

TEST_F(WindowStill, EveryPauseIsLeftOutOfTheClock) {
  const auto realStart = std::chrono::steady_clock::now();
  const std::uint64_t start = devices::Micros();
  for (int i = 0; i < 2; ++i) {
    PushKeyDown(SDLK_PAUSE);
    EXPECT_FALSE(LookForKey());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PushKeyDown(SDLK_PAUSE);
    EXPECT_FALSE(LookForKey());
  }
  const std::uint64_t counted = devices::Micros() - start;
  const auto real = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - realStart);
  EXPECT_LE(counted + 200000, static_cast<std::uint64_t>(real.count())) << "a pause was counted";
}

TEST_F(WindowStill, WhilePausedAWaitDoesNotEndAtItsTimeOut) {
  PushKeyDown(SDLK_PAUSE);
  EXPECT_FALSE(LookForKey());
  // A wait of 1 ms sleeps until something comes (at most one of SDL's own
  // sleeps, 50 ms, with the dummy video driver), not for its 1 ms.
  const auto realStart = std::chrono::steady_clock::now();
  EXPECT_EQ(devices::WaitEvent(1000).kind, devices::Event::kNone);
  EXPECT_GE(std::chrono::steady_clock::now() - realStart, std::chrono::milliseconds(40));
}

TEST_F(WindowStill, LosingTheFocusStandsStillUntilItComesBack) {
  PushText("a");
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(LookForKey());
  EXPECT_EQ(Shown(10, 20), Dim(machine::kPalette[14]));
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(LookForKey());
  EXPECT_EQ(Shown(10, 20), machine::kPalette[14]);
  EXPECT_EQ(machine::TakeKeyCode(), 'a');
  // A key proves the focus is back, even when the news of it is missing.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(LookForKey());
  PushText("b");
  EXPECT_FALSE(LookForKey());  // text alone is no key press
  PushKeyDown(SDLK_DOWN);
  ASSERT_TRUE(LookForKey());
  EXPECT_EQ(machine::TakeKeyCode(), 'b');
  EXPECT_EQ(machine::TakeKeyCode(), 0);
  EXPECT_EQ(machine::TakeKeyCode(), 80);
}

// A showing of a recording goes on without the focus; Pause still stops it.
TEST_F(WindowStill, AShowingGoesOnWithoutTheFocusButPauseStillStandsItStill) {
  devices::window::GoOnUnfocused(true);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushText("a");
  ASSERT_TRUE(LookForKey());
  EXPECT_EQ(Shown(10, 20), machine::kPalette[14]);
  EXPECT_EQ(machine::TakeKeyCode(), 'a');
  PushKeyDown(SDLK_PAUSE);
  PushText("b");
  EXPECT_FALSE(LookForKey());
  EXPECT_EQ(Shown(10, 20), Dim(machine::kPalette[14]));
}

// A delay of 200 ms, stood still for 600 ms in its middle: it lasts the 200
// ms of the program's clock plus the time stood still, and only the 200 ms
// show on the clock. (Lower bounds only, a loaded machine makes waits late;
// and the device notices the standing still up to one sleep of SDL's own,
// 50 ms, after it began.)
void DelayStoodStillBy(const std::function<void()>& standStill, const std::function<void()>& goOn) {
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    standStill();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    goOn();
  });
  const auto realStart = std::chrono::steady_clock::now();
  const std::uint64_t start = devices::Micros();
  machine::Pause(200);
  const std::uint64_t counted = devices::Micros() - start;
  const auto real = std::chrono::steady_clock::now() - realStart;
  other.join();
  EXPECT_GE(real, std::chrono::milliseconds(750));
  EXPECT_GE(counted, 200000u);
  EXPECT_LT(counted, 650000u) << "the time stood still was counted";
}

TEST_F(WindowStill, ADelayDoesNotCountThePause) {
  DelayStoodStillBy([] { PushKeyDown(SDLK_PAUSE); }, [] { PushKeyDown(SDLK_PAUSE); });
  EXPECT_FALSE(LookForKey());  // the Pause that ended the pause was swallowed
}

TEST_F(WindowStill, ADelayDoesNotCountTheTimeWithoutFocus) {
  DelayStoodStillBy([] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); },
                    [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); });
}

TEST_F(WindowStill, ClosingTheWindowEndsTheProgramEvenWhilePaused) {
  PushKeyDown(SDLK_PAUSE);
  EXPECT_FALSE(LookForKey());
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(RunEnding([] { machine::TakeKeyCode(); }), 0);
}

}  // namespace
