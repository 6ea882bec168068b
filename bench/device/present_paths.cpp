// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Compares the ways a 640 x 480 frame of colour indices can reach an SDL2
// window: the default (accelerated) renderer, the software renderer on the
// window's framebuffer, and the window surface written directly. Each path
// runs in a process of its own, so that its resident memory is its own:
//   bench_present_paths                      all paths at factors 1 and 2
//   bench_present_paths gl|soft|surface [scale]   one path
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kW = 640, kH = 480, kWarm = 20, kFrames = 300;
constexpr std::uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

long ResidentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A frame that differs from the last one, so every present has work to do.
void DrawFrame(std::vector<std::uint8_t>& px, int n) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) px[y * kW + x] = static_cast<std::uint8_t>(((x + n) / 20 + y / 20) & 15);
}

}  // namespace

// Runs every path in a child process and prints their lines as one table.
int RunAll(const char* self) {
  std::printf("%-8s %-10s %-7s %-22s %-22s %s\n", "path", "renderer", "factor", "present median", "present p99",
              "resident");
  int failed = 0;
  for (const char* mode : {"gl", "soft", "surface"})
    for (const char* scale : {"1", "2"}) {
      const std::string command = std::string("'") + self + "' " + mode + " " + scale;
      std::fflush(stdout);
      if (std::system(command.c_str()) != 0) ++failed;
    }
  return failed == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    return RunAll(self);
  }
  const std::string mode = argv[1];
  const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  if (mode != "gl") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("paths", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW * scale,
                                     kH * scale, 0);
  if (!win) return 1;
  std::vector<std::uint8_t> px(kW * kH);
  std::vector<std::uint32_t> argb(kW * kH);
  SDL_Renderer* ren = nullptr;
  SDL_Texture* tex = nullptr;
  if (mode != "surface") {
    ren = SDL_CreateRenderer(win, -1, mode == "soft" ? SDL_RENDERER_SOFTWARE : 0);
    if (!ren) {
      std::fprintf(stderr, "renderer: %s\n", SDL_GetError());
      return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
  }
  SDL_RendererInfo info{};
  if (ren) SDL_GetRendererInfo(ren, &info);

  std::vector<double> times;
  for (int n = 0; n < kWarm + kFrames; ++n) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    DrawFrame(px, n);
    const double t0 = NowMs();
    if (ren) {
      for (int i = 0; i < kW * kH; ++i) argb[i] = 0xFF000000u | kPalette[px[i]];
      SDL_UpdateTexture(tex, nullptr, argb.data(), kW * 4);
      SDL_RenderClear(ren);
      SDL_RenderCopy(ren, tex, nullptr, nullptr);
      SDL_RenderPresent(ren);
    } else {
      SDL_Surface* s = SDL_GetWindowSurface(win);
      std::uint32_t map[16];
      for (int c = 0; c < 16; ++c)
        map[c] = SDL_MapRGB(s->format, kPalette[c] >> 16, (kPalette[c] >> 8) & 255, kPalette[c] & 255);
      // Each canvas row is widened once, then copied to its other screen rows.
      for (int y = 0; y < kH; ++y) {
        auto* first = static_cast<std::uint8_t*>(s->pixels) + y * scale * s->pitch;
        auto* row = reinterpret_cast<std::uint32_t*>(first);
        const std::uint8_t* src = &px[y * kW];
        for (int x = 0; x < kW; ++x)
          for (int k = 0; k < scale; ++k) *row++ = map[src[x]];
        for (int k = 1; k < scale; ++k) std::memcpy(first + k * s->pitch, first, kW * scale * 4);
      }
      SDL_UpdateWindowSurface(win);
    }
    if (n >= kWarm) times.push_back(NowMs() - t0);
  }
  std::sort(times.begin(), times.end());
  std::printf("%-8s %-10s %-7d %-22s %-22s %.1f MiB\n", mode.c_str(), ren ? info.name : "-", scale,
              (std::to_string(times[times.size() / 2]).substr(0, 5) + " ms").c_str(),
              (std::to_string(times[times.size() * 99 / 100]).substr(0, 5) + " ms").c_str(), ResidentKiB() / 1024.0);
  return 0;
}
