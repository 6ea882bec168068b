// The window and its picture. Frames go straight into the window's own
// framebuffer surface: measured here, that costs about a third of a
// present through SDL's OpenGL renderer and an eighth of its memory, has no
// vertical-sync wait, and the palette lookup and the whole-number scaling
// are ours, so every pixel is exactly one of the 16 colours.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/device_window.h"

namespace windev {
namespace {

constexpr int kW = device::kCanvasWidth, kH = device::kCanvasHeight;

SDL_Window* window = nullptr;
std::array<std::uint8_t, kW * kH> frame{};  // the last frame, for repaints
std::array<std::uint32_t, 16> palette{};    // and its colours, 0xRRGGBB
bool frameOn = false;
std::vector<int> columnOf;  // canvas column of each window column, for the current width

// Writes one window row from one canvas row, through the mapped palette.
template <typename Pixel>
void WriteRow(std::uint8_t* out, const std::uint8_t* src, int w, const std::uint32_t* colours) {
  auto* p = reinterpret_cast<Pixel*>(out);
  if (w % kW == 0) {  // a whole factor: each canvas pixel repeated
    const int scale = w / kW;
    for (int x = 0; x < kW; ++x) {
      const auto v = static_cast<Pixel>(colours[src[x] & 15]);
      for (int k = 0; k < scale; ++k) *p++ = v;
    }
    return;
  }
  for (int i = 0; i < w; ++i) p[i] = static_cast<Pixel>(colours[src[columnOf[i]] & 15]);
}

// Three-byte and one-byte pixels: the value's low bytes, in memory order.
void WriteRowBytes(std::uint8_t* out, const std::uint8_t* src, int w, const std::uint32_t* colours, int bpp) {
  for (int i = 0; i < w; ++i) std::memcpy(out + i * bpp, &colours[src[columnOf[i]] & 15], bpp);
}

void Paint() {
  if (window == nullptr) return;
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s == nullptr) return;
  const Placement p = PlaceCanvas(s->w, s->h);
  const std::uint32_t black = SDL_MapRGB(s->format, 0, 0, 0);
  if (!frameOn || p.w == 0) {
    SDL_FillRect(s, nullptr, black);
    SDL_UpdateWindowSurface(window);
    return;
  }
  // The black bands around the picture.
  const SDL_Rect bands[4] = {{0, 0, s->w, p.y},
                             {0, p.y + p.h, s->w, s->h - p.y - p.h},
                             {0, p.y, p.x, p.h},
                             {p.x + p.w, p.y, s->w - p.x - p.w, p.h}};
  for (const SDL_Rect& b : bands)
    if (b.w > 0 && b.h > 0) SDL_FillRect(s, &b, black);

  std::uint32_t colours[16];
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = palette[c];
    colours[c] = SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  columnOf.resize(p.w);
  for (int i = 0; i < p.w; ++i) columnOf[i] = static_cast<int>(std::int64_t{i} * kW / p.w);

  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  const int bpp = s->format->BytesPerPixel;
  auto* base = static_cast<std::uint8_t*>(s->pixels) + p.y * s->pitch + p.x * bpp;
  int lastRow = -1;
  for (int j = 0; j < p.h; ++j) {
    std::uint8_t* out = base + j * s->pitch;
    const int row = static_cast<int>(std::int64_t{j} * kH / p.h);
    if (row == lastRow) {  // the next window row of the same canvas row
      std::memcpy(out, out - s->pitch, static_cast<std::size_t>(p.w) * bpp);
      continue;
    }
    lastRow = row;
    const std::uint8_t* src = &frame[static_cast<std::size_t>(row) * kW];
    if (bpp == 4)
      WriteRow<std::uint32_t>(out, src, p.w, colours);
    else if (bpp == 2)
      WriteRow<std::uint16_t>(out, src, p.w, colours);
    else
      WriteRowBytes(out, src, p.w, colours, bpp);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_UpdateWindowSurface(window);
}

}  // namespace

Placement PlaceCanvas(int windowW, int windowH) {
  if (windowW <= 0 || windowH <= 0) return {0, 0, 0, 0};
  const int scale = std::min(windowW / kW, windowH / kH);
  int w = kW * scale, h = kH * scale;
  if (scale == 0) {  // smaller than the canvas: shrink to the narrower side
    if (std::int64_t{windowW} * kH <= std::int64_t{windowH} * kW) {
      w = windowW;
      h = std::max(1, windowW * kH / kW);
    } else {
      h = windowH;
      w = std::max(1, windowH * kW / kH);
    }
  }
  return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

int InitialScale(int usableW, int usableH) {
  const int byWidth = static_cast<int>(std::int64_t{usableW} * 85 / (100 * kW));
  const int byHeight = static_cast<int>(std::int64_t{usableH} * 85 / (100 * kH));
  return std::max(1, std::min(byWidth, byHeight));
}

bool OpenWindow(std::string& why) {
  if (window != nullptr) return true;
  // The window surface must be the window's own framebuffer, not a texture
  // of a hardware renderer behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A menu may wait for hours: let the screen saver come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Only the display systems the environment names: left to itself, SDL
  // falls back to a window nobody sees (its offscreen driver) and the game
  // would wait there for keys forever. A driver asked for by name
  // (SDL_VIDEODRIVER, as the tests do) is taken as it is.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  std::string drivers, names;
  if (asked == nullptr || *asked == '\0') {
    for (const auto& [variable, driver] : {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
      const char* value = SDL_getenv(variable);
      if (value == nullptr || *value == '\0') continue;
      drivers += (drivers.empty() ? "" : ",") + std::string(driver);
      names += (names.empty() ? "" : " or ") + std::string(variable) + "=" + value;
    }
    if (drivers.empty()) drivers = "KMSDRM";  // a console's own screen
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    if (asked == nullptr || *asked == '\0')
      why = (names.empty() ? "DISPLAY is not set and the console has no screen" : "nothing answers at " + names) +
            " (" + why + ")";
    return false;
  }
  SDL_Rect usable{0, 0, kW, kH};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kW, kH};
  const int scale = InitialScale(usable.w, usable.h);
  window = SDL_CreateWindow("Mozaikon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW * scale, kH * scale,
                            SDL_WINDOW_RESIZABLE);
  if (window == nullptr) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_StartTextInput();
  frameOn = false;
  Paint();
  return true;
}

SDL_Window* Window() { return window; }

void ShowFrame(const std::uint8_t* pixels, const std::uint32_t* colours) {
  if (window == nullptr) return;
  frameOn = pixels != nullptr;
  if (frameOn) {
    std::memcpy(frame.data(), pixels, frame.size());
    std::copy(colours, colours + 16, palette.begin());
  }
  Paint();
}

void Repaint() { Paint(); }

void ToggleFullscreen() {
  if (window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Paint();
}

}  // namespace windev
