// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window device run headless with SDL's dummy video driver: one window
// kept, exact palette colours in its surface, scaling and letterbox, events
// to keys, waits, the stop signals and the console; and the keyboard's
// queue and the program's end on top of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devices/device.h"
#include "base/files.h"
#include "devices/window/device_window.h"
#include "devices/window/device_window_options.h"
#include "devices/window/window_support.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"
#include "machine/delay.h"
#include "machine/random.h"
#include "support/files.h"
#include "support/own_process.h"

namespace {

using namespace devices::window::test;

TEST_F(WindowDevice, OpensOneWindowAndKeepsIt) {
  SDL_Window* w = devices::window::Window();
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(w), "Mozaikon");
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);  // the dummy desktop is 1024 x 768: factor 1
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(devices::OpenDisplay(), 0);
  EXPECT_EQ(devices::window::Window(), w);
}

TEST(WindowPlacement, WholeFactorsLetterboxAndShrink) {
  const struct {
    int w, h;
    devices::window::Placement p;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},      {1280, 960, {0, 0, 1280, 960}},   {1400, 1000, {60, 20, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}}, {1919, 1439, {319, 239, 1280, 960}}, {1920, 1440, {0, 0, 1920, 1440}},
      {800, 480, {80, 0, 640, 480}},     {320, 200, {27, 0, 266, 200}},    {320, 480, {0, 120, 320, 240}},
      {1, 1, {0, 0, 1, 1}},              {0, 300, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const devices::window::Placement p = devices::window::PlaceCanvas(c.w, c.h);
    EXPECT_EQ(p.x, c.p.x) << c.w << "x" << c.h;
    EXPECT_EQ(p.y, c.p.y) << c.w << "x" << c.h;
    EXPECT_EQ(p.w, c.p.w) << c.w << "x" << c.h;
    EXPECT_EQ(p.h, c.p.h) << c.w << "x" << c.h;
  }
}

TEST(WindowPlacement, NewWindowFactorFitsEightyFivePercentOfTheDesktop) {
  const struct {
    int w, h, scale;
  } cases[] = {{1920, 1040, 1}, {1920, 1200, 2}, {2560, 1400, 2}, {3840, 2120, 3}, {5120, 2800, 4},
               {800, 600, 1},   {640, 480, 1},   {320, 240, 1},   {1506, 1130, 2}, {1505, 1130, 1}};
  for (const auto& c : cases) EXPECT_EQ(devices::window::InitialScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST_F(WindowDevice, PresentPutsExactPaletteColoursInWholeSquaresWithBlackBands) {
  const std::vector<std::uint8_t> canvas = TestCanvas();
  const struct {
    int w, h, x, y, scale;
  } sizes[] = {{640, 480, 0, 0, 1}, {1400, 1000, 60, 20, 2}, {1920, 1440, 0, 0, 3}, {700, 520, 30, 20, 1}};
  for (const auto& sz : sizes) {
    SDL_SetWindowSize(devices::window::Window(), sz.w, sz.h);
    devices::Present(canvas.data(), machine::kPalette, {});
    SDL_Surface* s = SDL_GetWindowSurface(devices::window::Window());
    ASSERT_EQ(s->w, sz.w);
    ASSERT_EQ(s->h, sz.h);
    int wrong = 0;
    for (int y = 0; y < sz.h; ++y)
      for (int x = 0; x < sz.w; ++x) {
        const int cx = (x - sz.x) / sz.scale, cy = (y - sz.y) / sz.scale;
        const bool inside = x >= sz.x && y >= sz.y && cx < kW && cy < kH;
        const std::uint32_t want = inside ? machine::kPalette[canvas[cy * kW + cx]] : 0;
        if (SurfaceRgb(x, y) != want && ++wrong < 5)
          ADD_FAILURE() << sz.w << "x" << sz.h << " at (" << x << ", " << y << ")";
      }
    EXPECT_EQ(wrong, 0) << sz.w << "x" << sz.h;
  }
}

// A present of a changed area paints what a whole present would, at whole
// factors, with bands, and shrunk; and leaves the rest of the window alone.
TEST_F(WindowDevice, PresentOfAChangedAreaPaintsAsAWholeOne) {
  SDL_SetWindowMinimumSize(devices::window::Window(), 1, 1);
  const std::vector<std::uint8_t> before = TestCanvas();
  const devices::Area areas[] = {{200, 100, 240, 140}, {0, 0, 1, 1}, {639, 0, 640, 480}, {3, 477, 637, 480}};
  const struct {
    int w, h;
  } sizes[] = {{640, 480}, {1280, 960}, {1400, 1000}, {700, 520}, {400, 200}};
  for (const auto& sz : sizes)
    for (const devices::Area& a : areas) {
      SDL_SetWindowSize(devices::window::Window(), sz.w, sz.h);
      std::vector<std::uint8_t> after = before;
      for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) after[y * kW + x] = static_cast<std::uint8_t>(15 - after[y * kW + x]);
      devices::Present(after.data(), machine::kPalette, {});
      std::vector<std::uint32_t> whole;
      for (int y = 0; y < sz.h; ++y)
        for (int x = 0; x < sz.w; ++x) whole.push_back(SurfaceRgb(x, y));
      devices::Present(before.data(), machine::kPalette, {});
      devices::Present(after.data(), machine::kPalette, a);
      int wrong = 0;
      for (int y = 0; y < sz.h; ++y)
        for (int x = 0; x < sz.w; ++x) wrong += SurfaceRgb(x, y) != whole[static_cast<std::size_t>(y) * sz.w + x];
      EXPECT_EQ(wrong, 0) << sz.w << "x" << sz.h << ", area at (" << a.left << ", " << a.top << ")";
    }
  SDL_SetWindowMinimumSize(devices::window::Window(), 640, 480);
}

TEST_F(WindowDevice, KeepsAtLeastTheCanvasSizeOnAScreenThatHoldsIt) {
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(devices::window::Window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  SDL_SetWindowSize(devices::window::Window(), 300, 200);
  SDL_GetWindowSize(devices::window::Window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(WindowDevice, ShrunkPictureStillShowsOnlyPaletteColours) {
  // Only a screen smaller than the canvas makes the window smaller.
  SDL_SetWindowMinimumSize(devices::window::Window(), 1, 1);
  const std::vector<std::uint8_t> canvas = TestCanvas();
  SDL_SetWindowSize(devices::window::Window(), 400, 200);
  devices::Present(canvas.data(), machine::kPalette, {});
  const std::set<std::uint32_t> palette(std::begin(machine::kPalette), std::end(machine::kPalette));
  std::set<std::uint32_t> seen;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) {
      const std::uint32_t c = SurfaceRgb(x, y);
      ASSERT_TRUE(palette.count(c)) << "blended colour at (" << x << ", " << y << ")";
      if (x < 67 || x >= 67 + 266) {
        ASSERT_EQ(c, 0u) << "band at (" << x << ", " << y << ")";
      }
      seen.insert(c);
    }
  EXPECT_EQ(seen.size(), 16u);
  SDL_SetWindowMinimumSize(devices::window::Window(), 640, 480);
}

TEST_F(WindowDevice, TextScreenIsBlackAndExposeRepaintsTheLastFrame) {
  const std::vector<std::uint8_t> canvas = TestCanvas();
  devices::Present(canvas.data(), machine::kPalette, {});
  SDL_Surface* s = SDL_GetWindowSurface(devices::window::Window());
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 1, 2, 3));  // as if another window had covered it
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  EXPECT_EQ(devices::WaitEvent(0).kind, devices::Event::kNone);
  EXPECT_EQ(SurfaceRgb(1, 0), machine::kPalette[1]);
  EXPECT_EQ(SurfaceRgb(639, 479), machine::kPalette[canvas[479 * kW + 639]]);

  devices::Present(nullptr, machine::kPalette, {});
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {320, 240}, {639, 479}}) EXPECT_EQ(SurfaceRgb(x, y), 0u);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 1, 2, 3));
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  EXPECT_EQ(devices::WaitEvent(0).kind, devices::Event::kNone);
  EXPECT_EQ(SurfaceRgb(1, 0), 0u);
}

TEST_F(WindowDevice, WindowEventsBecomeKeyCodesInTheQueue) {
  PushKeyDown(SDLK_DOWN);
  PushKeyDown(SDLK_SPACE);
  PushText(" ");
  PushKeyDown(SDLK_q, KMOD_LALT);
  PushText("q");
  PushKeyDown(SDLK_q, KMOD_LSHIFT);
  PushText("Q");
  PushKeyDown(SDLK_RETURN);
  EXPECT_TRUE(machine::KeyWaiting());  // takes the events in without blocking
  const int want[] = {0, 80, 32, 0, 16, 81, 13};
  for (int code : want) EXPECT_EQ(machine::TakeKeyCode(), code);
  EXPECT_FALSE(machine::KeyWaiting());
}

TEST_F(WindowDevice, AFloodOfKeysKeepsTheFirstSixteen) {
  for (int i = 0; i < 20; ++i) PushText(std::string(1, static_cast<char>('a' + i)).c_str());
  EXPECT_TRUE(machine::KeyWaiting());
  EXPECT_EQ(machine::QueuedKeys(), machine::kKeyQueueSize);
  for (int i = 0; i < machine::kKeyQueueSize; ++i) EXPECT_EQ(machine::TakeKeyCode(), 'a' + i);
  EXPECT_FALSE(machine::KeyWaiting());
}

TEST_F(WindowDevice, AltEnterTogglesFullscreenAndIsNoKey) {
  SDL_Window* w = devices::window::Window();
  PushKeyDown(SDLK_RETURN, KMOD_LALT);
  EXPECT_EQ(devices::WaitEvent(0).kind, devices::Event::kNone);
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
  PushKeyDown(SDLK_RETURN, KMOD_RALT);
  EXPECT_EQ(devices::WaitEvent(0).kind, devices::Event::kNone);
  EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
  EXPECT_FALSE(machine::KeyWaiting());
}

TEST_F(WindowDevice, KeylessWaitsReturnAndDelayNeverEndsEarly) {
  for (std::int64_t us : {0, 1, 500, 1500, 20000}) EXPECT_EQ(devices::WaitEvent(us).kind, devices::Event::kNone);
  const std::uint64_t start = devices::Micros();
  machine::Pause(30);
  EXPECT_GE(devices::Micros() - start, 30000u);
  EXPECT_FALSE(machine::KeyWaiting());
}

TEST_F(WindowDevice, BlockedKeyReadWakesForAKeyFromAnotherThread) {
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PushKeyDown(SDLK_RETURN);
  });
  EXPECT_EQ(machine::TakeKeyCode(), 13);
  typist.join();
}

TEST_F(WindowDevice, ClosingTheWindowEndsTheProgramWithCodeZero) {
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  const devices::Event close = devices::WaitEvent(-1);
  EXPECT_EQ(close.kind, devices::Event::kClose);
  EXPECT_EQ(close.exitCode, 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_EQ(RunEnding([] { machine::TakeKeyCode(); }), 0);
}

TEST_F(WindowDevice, StopSignalsEndTheProgramWithCodeZero) {
  raise(SIGTERM);
  const devices::Event stop = devices::WaitEvent(0);
  EXPECT_EQ(stop.kind, devices::Event::kStop);
  EXPECT_EQ(stop.exitCode, 0);
  EXPECT_EQ(devices::WaitEvent(0).kind, devices::Event::kNone);  // told once: a new run starts afresh

  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    kill(getpid(), SIGINT);
  });
  EXPECT_EQ(RunEnding([] { machine::TakeKeyCode(); }), 0);
  sender.join();
}

// A reader that does not read (a pipe into a stalled program) holds a
// write only until a stop comes, on whichever thread the signal lands (the
// handler wakes the write through its pipe); after the stop no write waits
// until the program waits for an event again, so its ending gets through.
TEST_F(WindowDevice, AStalledReaderHoldsAWriteOnlyUntilAStop) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  const std::string block(4096, 'x');
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  while (write(fds[1], block.data(), block.size()) > 0) {
  }
  fcntl(fds[1], F_SETFL, 0);
  const pthread_t writer = pthread_self();
  for (const bool onTheWriter : {false, true}) {
    std::atomic<bool> done{false};
    std::thread sender([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      if (onTheWriter)
        pthread_kill(writer, SIGTERM);
      else
        raise(SIGTERM);  // lands on this thread, as on one of SDL's
      // A write that never gives up would hang the test: make room after a
      // long while instead, so that it fails.
      for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      char sink[1 << 16];
      if (!done) [[maybe_unused]] ssize_t n = read(fds[0], sink, sizeof sink);
    });
    errno = 0;
    EXPECT_FALSE(base::WriteAll(fds[1], "a line\n")) << (onTheWriter ? "on the writer" : "on another thread");
    EXPECT_EQ(errno, EINTR);
    EXPECT_FALSE(base::WriteAll(fds[1], "after the stop\n"));
    EXPECT_EQ(devices::WaitEvent(0).kind, devices::Event::kStop);
    EXPECT_FALSE(base::WriteAll(fds[1], "the ending's line\n"));
    done = true;
    sender.join();
    EXPECT_EQ(devices::WaitEvent(0).kind, devices::Event::kNone);
  }
  char sink[4096];
  ASSERT_GT(read(fds[0], sink, sizeof sink), 0);
  EXPECT_TRUE(base::WriteAll(fds[1], "room again\n")) << "the program went on";
  close(fds[0]);
  close(fds[1]);
}

// A file grown to the size limit (ulimit -f, in a child process) is a
// failed write, as a full disk is, not the end of the program.
TEST_F(WindowDevice, AFileAtTheSizeLimitIsAFailedWrite) {
  const auto dir = support::ScratchFolder();
  const std::string file = (dir / "big").string();
  EXPECT_EQ(support::ExitUnderFileSizeLimit(100, [&] {
              const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
              if (fd < 0) return 2;
              return !base::WriteAll(fd, std::string(200, 'x')) && errno == EFBIG ? 0 : 1;
            }),
            0)
      << "the child's exit code (over 128: ended by a signal)";
  std::filesystem::remove_all(dir);
}

// Runs `body` with standard error on a pipe; returns what reached it.
std::string WithStderrOnPipe(const std::function<void()>& body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const int saved = dup(STDERR_FILENO);
  dup2(fds[1], STDERR_FILENO);
  close(fds[1]);
  body();
  dup2(saved, STDERR_FILENO);
  close(saved);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, n);
  close(fds[0]);
  return got;
}

// The window opens once in a process: these need one of their own (ctest
// runs each test alone).
#define NEEDS_A_PROCESS_OF_ITS_OWN() \
  if (devices::window::Window() != nullptr) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)"

TEST(WindowDeviceOpening, NoSettingsBeforeAWindowOpened) {
  NEEDS_A_PROCESS_OF_ITS_OWN();
  devices::window::WindowSettings s{true, 2};
  EXPECT_FALSE(devices::window::ChangedWindowSettings(s));
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.scale, 2);
}

// A scale too large for the screen is shown as the largest that fits, with
// a line that says so; the player's own scale is kept for the next start,
// until the player changes the window's.
TEST(WindowDeviceOpening, AnAskedScaleTooLargeForTheScreenIsCutOnlyOnTheScreen) {
  NEEDS_A_PROCESS_OF_ITS_OWN();
  UseDummyVideo();
  devices::window::SetWindowSettings({false, 3}, "scale=3 in window.conf");
  const std::string said = WithStderrOnPipe([] { EXPECT_EQ(devices::OpenDisplay(), 0); });
  // The dummy desktop is 1024 x 768.
  EXPECT_EQ(said, "mozaikon: scale=3 in window.conf is too large for the screen (1024 x 768): using 1\n");
  int w = 0, h = 0;
  SDL_GetWindowSize(devices::window::Window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  devices::window::WindowSettings kept{false, 3};
  EXPECT_FALSE(devices::window::ChangedWindowSettings(kept));
  devices::window::ToggleFullscreen();
  devices::window::ToggleFullscreen();
  EXPECT_FALSE(devices::window::ChangedWindowSettings(kept));
  EXPECT_EQ(kept.scale, 3);
  SDL_SetWindowSize(devices::window::Window(), 1280, 960);  // the player's own choice now
  EXPECT_TRUE(devices::window::ChangedWindowSettings(kept));
  EXPECT_EQ(kept.scale, 2);
  EXPECT_FALSE(kept.fullscreen);
}

// Opened full screen by an option over a file that says window: the
// option is not kept; Alt+Enter is, and going back to where it opened
// keeps the file as it was.
TEST(WindowDeviceOpening, OnlyWhatThePlayerChangedIsKept) {
  NEEDS_A_PROCESS_OF_ITS_OWN();
  UseDummyVideo();
  devices::window::SetWindowSettings({true, 1}, "--scale 1");
  ASSERT_EQ(devices::OpenDisplay(), 0);
  EXPECT_TRUE(devices::window::IsFullscreen());
  const devices::window::WindowSettings file{false, 2};
  devices::window::WindowSettings kept = file;
  EXPECT_FALSE(devices::window::ChangedWindowSettings(kept));
  EXPECT_FALSE(kept.fullscreen);
  EXPECT_EQ(kept.scale, 2);
  devices::window::ToggleFullscreen();  // to a window, which the file already says
  EXPECT_FALSE(devices::window::ChangedWindowSettings(kept));
  EXPECT_EQ(kept.scale, 2);  // the window of scale 1 is the option's
  kept = {true, 2};
  EXPECT_TRUE(devices::window::ChangedWindowSettings(kept));
  EXPECT_FALSE(kept.fullscreen);
  EXPECT_EQ(kept.scale, 2);
  devices::window::ToggleFullscreen();
  kept = file;
  EXPECT_FALSE(devices::window::ChangedWindowSettings(kept));  // back as it opened
}

TEST(WindowDeviceNoWindow, StopSignalWakesAKeyWaitBeforeAnyWindowOpens) {
  if (devices::window::Window() != nullptr) GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    kill(getpid(), SIGTERM);
  });
  EXPECT_EQ(devices::WaitEvent(-1).kind, devices::Event::kStop);
  sender.join();
}

// Runs `body` with standard output on a pipe; returns what reached the pipe.
std::string WithStdoutOnPipe(bool closeReader, const std::function<void()>& body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  // Text still buffered from before, such as the test runner's own progress lines, would otherwise
  // be flushed into the pipe and taken for output of `body`.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fds[1], STDOUT_FILENO);
  close(fds[1]);
  // With no read end left, a write to the pipe raises SIGPIPE, which by default kills the process,
  // or fails with EPIPE where that signal is ignored.
  if (closeReader) close(fds[0]);
  body();
  // Must come before the reading: it closes the last write end, and without that the blocking read
  // below would never see the end. Text that WriteConsole left in a buffer would miss the pipe, so
  // the test also shows that it is written out before the call returns.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string got;
  if (!closeReader) {
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, n);
    close(fds[0]);
  }
  return got;
}

// Three- and one-byte surfaces (a deep-colour-less X server's, or an old
// one's) get each colour as SDL itself reads it back, in either byte order
// of the machine.
TEST(WindowDevicePixels, ThreeAndOneBytePixelsReadBackAsTheirColour) {
  const std::uint32_t formats[] = {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGB332,
                                   SDL_PIXELFORMAT_INDEX8};
  const SDL_Color shades[] = {{0xAA, 0x55, 0x00, 0xFF}, {0x55, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0xAA, 0xFF}};
  for (const std::uint32_t format : formats) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, SDL_BITSPERPIXEL(format), format);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    if (s->format->palette != nullptr) SDL_SetPaletteColors(s->format->palette, shades, 7, 3);
    for (const SDL_Color& c : shades) {
      const std::uint32_t value = SDL_MapRGB(s->format, c.r, c.g, c.b);
      SDL_Color want{};
      SDL_GetRGB(value, s->format, &want.r, &want.g, &want.b);
      devices::window::PutPixelBytes(static_cast<std::uint8_t*>(s->pixels) + s->format->BytesPerPixel, value,
                                     s->format->BytesPerPixel);
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      ASSERT_NE(rgba, nullptr) << SDL_GetError();
      const auto* got = static_cast<const std::uint8_t*>(rgba->pixels) + 4;  // pixel 1: R, G, B, A bytes
      EXPECT_EQ((std::vector<int>{got[0], got[1], got[2]}), (std::vector<int>{want.r, want.g, want.b}))
          << SDL_GetPixelFormatName(format) << " value " << value;
      SDL_FreeSurface(rgba);
    }
    SDL_FreeSurface(s);
  }
}

TEST(WindowDeviceConsole, WritesWholeLinesAndReportsAClosedOutput) {
  bool ok = false;
  EXPECT_EQ(WithStdoutOnPipe(false, [&] { ok = devices::WriteConsole("Graphics error: x\r\n"); }),
            "Graphics error: x\r\n");
  EXPECT_TRUE(ok);
  // Nobody reads: the write fails instead of the process dying of SIGPIPE.
  WithStdoutOnPipe(true, [&] { ok = devices::WriteConsole("lost\r\n"); });
  EXPECT_FALSE(ok);
}

TEST(WindowDeviceOwnProcess, AnEmptyDriverVariableCountsAsUnset) {
  // With nothing set, the console's own screen is tried: not on a machine
  // whose screen this test could take over.
  if (access("/dev/dri", F_OK) == 0) GTEST_SKIP() << "this machine has a console screen (/dev/dri)";
  if (support::InOwnProcess()) {
    const int result = devices::OpenDisplay();
    std::_Exit(result == -2 && devices::window::Window() == nullptr ? 3 : 4);
  }
  const auto run = support::RunInOwnProcess({"SDL_VIDEODRIVER=", "DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_THAT(run.err, ::testing::MatchesRegex(
                           "mozaikon: cannot open a display: DISPLAY is not set and the console has no screen "
                           "\\([^\n]*\\)\n"));
}

TEST(WindowDeviceOwnProcess, NoDisplayGivesMinusTwoAndOneLineOnStandardError) {
  if (support::InOwnProcess()) {
    const int result = devices::OpenDisplay();
    std::_Exit(result == -2 && devices::window::Window() == nullptr ? 3 : 4);
  }
  const auto run = support::RunInOwnProcess({"SDL_VIDEODRIVER=no-such-driver"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_THAT(run.err, ::testing::MatchesRegex("mozaikon: cannot open a display: [^\n]+\n"));
}

}  // namespace
