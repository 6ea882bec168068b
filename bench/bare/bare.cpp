// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// A bare SDL2 program, for measuring the game against: a 640 x 480 window
// whose framebuffer surface gets a frame of 16-colour indices mapped through
// the palette, as the game's window device presents.
//   moz_bare              one frame, then blocked waiting for events until
//                         the window is closed or a stop signal comes
//   moz_bare loop MS N    N frames, each presented and then waited on until
//                         MS milliseconds have passed since it began
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kW = 640, kH = 480;
constexpr std::uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A frame of colour indices: bands of all 16 colours, moved along by n.
void DrawFrame(std::vector<std::uint8_t>& px, int n) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) px[y * kW + x] = static_cast<std::uint8_t>(((x + n) / 40 + y / 30) & 15);
}

void Present(SDL_Window* win, const std::vector<std::uint8_t>& px) {
  SDL_Surface* s = SDL_GetWindowSurface(win);
  if (s == nullptr) return;
  std::uint32_t colours[16];
  for (int c = 0; c < 16; ++c)
    colours[c] = SDL_MapRGB(s->format, kPalette[c] >> 16, (kPalette[c] >> 8) & 0xFF, kPalette[c] & 0xFF);
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  for (int y = 0; y < kH && y < s->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kW && x < s->w; ++x) row[x] = colours[px[y * kW + x]];
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_UpdateWindowSurface(win);
}

bool Quit(const SDL_Event& e) {
  return e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
}

}  // namespace

int main(int argc, char** argv) {
  const bool loop = argc > 1 && std::strcmp(argv[1], "loop") == 0;
  const int periodMs = loop && argc > 2 ? std::atoi(argv[2]) : 0;
  const int frames = loop && argc > 3 ? std::atoi(argv[3]) : 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "moz_bare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
  if (win == nullptr) {
    std::fprintf(stderr, "moz_bare: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<std::uint8_t> px(kW * kH);
  SDL_Event e;
  if (!loop) {
    DrawFrame(px, 0);
    Present(win, px);
    while (SDL_WaitEvent(&e))
      if (Quit(e)) break;
  } else {
    const std::uint64_t perMs = SDL_GetPerformanceFrequency() / 1000;
    for (int n = 0; n < frames; ++n) {
      const std::uint64_t until = SDL_GetPerformanceCounter() + periodMs * perMs;
      DrawFrame(px, n);
      Present(win, px);
      // SDL waits in whole milliseconds: rounded up, so it never spins.
      for (std::uint64_t now = SDL_GetPerformanceCounter(); now < until; now = SDL_GetPerformanceCounter())
        if (SDL_WaitEventTimeout(&e, static_cast<int>((until - now + perMs - 1) / perMs)) && Quit(e)) n = frames;
    }
  }
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
