// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Shared by the window device's tests: SDL events pushed as the window
// would get them, the window surface read back, a test canvas, and a
// fixture with the window open on SDL's dummy video driver.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "devices/device.h"
#include "devices/window/device_window.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"

namespace devices::window::test {

inline constexpr int kW = devices::kCanvasWidth, kH = devices::kCanvasHeight;

inline int RunEnding(const std::function<void()>& body) {
  try {
    body();
  } catch (const machine::ProgramExit& e) {
    return e.code;
  }
  return -1;  // did not end
}

// A canvas that uses all 16 colours, with every neighbour different.
inline std::vector<std::uint8_t> TestCanvas() {
  std::vector<std::uint8_t> px(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) px[y * kW + x] = static_cast<std::uint8_t>((x + 3 * y) % 16);
  return px;
}

inline std::uint32_t SurfaceRgb(int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(devices::window::Window());
  std::uint32_t v = 0;
  std::memcpy(&v, static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  std::uint8_t r, g, b;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return (std::uint32_t{r} << 16) | (g << 8) | b;
}

inline void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

inline void PushKeyDown(SDL_Keycode sym, std::uint16_t mod = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(devices::window::Window());
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  Push(e);
}

// Text typed: handed to the device behind the events SDL holds, not pushed
// (SDL 2 over SDL 3 loses a pushed text event's text).
inline void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(devices::window::Window());
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  devices::window::DeliverEvent(e);
}

inline void PushWindowEvent(std::uint8_t what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(devices::window::Window());
  e.window.event = what;
  Push(e);
}

// SDL's dummy video driver for the window the test opens, as a hint above
// the environment: SDL reads its environment once (with SDL 2 over SDL 3,
// as the process starts), so a test never changes it to choose.
inline void UseDummyVideo() { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE); }

class WindowDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    UseDummyVideo();
    machine::ResetKeyboard();
    ASSERT_EQ(devices::OpenDisplay(), 0);
    // Each test starts with the window as it opened.
    SDL_SetWindowFullscreen(devices::window::Window(), 0);
    SDL_SetWindowSize(devices::window::Window(), 640, 480);
    while (devices::WaitEvent(0).kind != devices::Event::kNone) {
    }
    devices::window::ResetInput();
    machine::ResetKeyboard();
  }
};


}  // namespace devices::window::test
