// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window and its picture. Frames go straight into the window's own
// framebuffer surface: measured here, that costs about a third of a
// present through SDL's OpenGL renderer and an eighth of its memory, has no
// vertical-sync wait, and the palette lookup and the whole-number scaling
// are ours, so every pixel is exactly one of the 16 colours. A present
// converts and shows only the part of the canvas that changed; under X11
// it goes to the server without waiting for its answer (device_window_x11.cpp).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/device.h"
#include "devices/window/device_window.h"
#include "devices/window/device_window_drivers.h"
#include "devices/window/device_window_icon.h"  // drawn from the tiles at build time
#include "devices/window/device_window_options.h"

namespace devices::window {
namespace {

constexpr int kW = devices::kCanvasWidth, kH = devices::kCanvasHeight;

SDL_Window* window = nullptr;
std::array<std::uint8_t, kW * kH> frame{};  // the last frame, for repaints
std::array<std::uint32_t, 16> palette{};    // and its colours, 0xRRGGBB
bool frameOn = false;
bool dimmed = false;        // painted at half brightness: the program stands still
std::vector<int> columnOf;  // canvas column of each window column, for the current width

// How the window was asked to open, and what it keeps of its modes.
struct WindowModes {
  WindowSettings asked;
  std::string scaleFrom;     // where the asked scale came from, for the line that cuts it
  bool windowAsked = false;  // a window by name: kept even where it does not fit
  bool opened = false;
  WindowSettings openedAs;   // how it opened: full screen or not, and the scale it showed
  int windowedScale = 1;       // the window's factor when it went full screen (or opened)
  bool ownFullscreen = false;  // full screen made by moving the window itself
  SDL_Rect windowed{};         // where the window was before that
};
WindowModes modes;

// Writes window columns i0 .. i1 - 1 of one picture row (`out` is its
// column 0) from one canvas row, through the mapped palette.
template <typename Pixel>
void WriteRow(std::uint8_t* out, const std::uint8_t* src, int i0, int i1, int w, const std::uint32_t* colours) {
  auto* p = reinterpret_cast<Pixel*>(out);
  if (w % kW == 0) {  // a whole factor: each canvas pixel repeated
    const int scale = w / kW;
    p += i0;
    for (int x = i0 / scale; x < i1 / scale; ++x) {
      const auto v = static_cast<Pixel>(colours[src[x] & 15]);
      for (int k = 0; k < scale; ++k) *p++ = v;
    }
    return;
  }
  for (int i = i0; i < i1; ++i) p[i] = static_cast<Pixel>(colours[src[columnOf[i]] & 15]);
}

// Three-byte and one-byte pixels.
void WriteRowBytes(std::uint8_t* out, const std::uint8_t* src, int i0, int i1, const std::uint32_t* colours, int bpp) {
  for (int i = i0; i < i1; ++i) PutPixelBytes(out + i * bpp, colours[src[columnOf[i]] & 15], bpp);
}

// The first of the n picture pixels (over `size` canvas pixels) that shows
// canvas pixel k or one after it.
int FirstShowing(int k, int n, int size) {
  return static_cast<int>((std::int64_t{k} * n + size - 1) / size);
}

// Puts rectangle r of the surface on the screen.
void Show(SDL_Surface* s, const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  if (WaylandLinked())
    WaylandPresent(r);
  else if (!X11PutSurface(s, r))
    SDL_UpdateWindowSurfaceRects(window, &r, 1);
}

bool IsWhole(const devices::Area& a) { return a.left == 0 && a.top == 0 && a.right == kW && a.bottom == kH; }

// The frames kept since the screen last showed one: the rectangle they
// changed between them.
struct Held {
  bool any = false;
  devices::Area area{};
};
Held held;

// The surface to paint and where the canvas goes on it: under Wayland the
// picture's own buffer (the compositor shows the black around it), else
// the window's surface. `area` grows to the whole canvas where the buffer
// must be painted whole.
SDL_Surface* Target(Placement& p, devices::Area& area) {
  if (WaylandLinked()) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    bool whole = IsWhole(area);
    p = PlaceCanvas(w, h);
    SDL_Surface* s = WaylandPictureSurface(w, h, p, whole);
    if (whole) area = devices::Area{};
    return s;
  }
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s != nullptr) p = PlaceCanvas(s->w, s->h);
  return s;
}

// Paints the canvas's `area` of the kept frame (all of the window, bands
// too, when `area` is the whole canvas).
void Paint(devices::Area area = {}) {
  if (window == nullptr) return;
  // A whole paint shows the kept frame, the held frames' changes with it.
  if (IsWhole(area)) held.any = false;
  Placement p{0, 0, 0, 0};
  SDL_Surface* s = Target(p, area);
  if (s == nullptr) return;
  const std::uint32_t black = SDL_MapRGB(s->format, 0, 0, 0);
  const SDL_Rect all{0, 0, s->w, s->h};
  if (!frameOn || p.w == 0) {
    SDL_FillRect(s, nullptr, black);
    Show(s, all);
    return;
  }
  const bool whole = IsWhole(area);
  if (whole) {  // the black bands around the picture
    const SDL_Rect bands[4] = {{0, 0, s->w, p.y},
                               {0, p.y + p.h, s->w, s->h - p.y - p.h},
                               {0, p.y, p.x, p.h},
                               {p.x + p.w, p.y, s->w - p.x - p.w, p.h}};
    for (const SDL_Rect& b : bands)
      if (b.w > 0 && b.h > 0) SDL_FillRect(s, &b, black);
  }

  std::uint32_t colours[16];
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = dimmed ? (palette[c] >> 1) & 0x7F7F7F : palette[c];
    colours[c] = SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  if (static_cast<int>(columnOf.size()) != p.w) {
    columnOf.resize(p.w);
    for (int i = 0; i < p.w; ++i) columnOf[i] = static_cast<int>(std::int64_t{i} * kW / p.w);
  }
  // The picture's pixels that show the area.
  const int i0 = FirstShowing(area.left, p.w, kW), i1 = FirstShowing(area.right, p.w, kW);
  const int j0 = FirstShowing(area.top, p.h, kH), j1 = FirstShowing(area.bottom, p.h, kH);

  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  const int bpp = s->format->BytesPerPixel;
  auto* base = static_cast<std::uint8_t*>(s->pixels) + p.y * s->pitch + p.x * bpp;
  int lastRow = -1;
  for (int j = j0; j < j1; ++j) {
    std::uint8_t* out = base + j * s->pitch;
    const int row = static_cast<int>(std::int64_t{j} * kH / p.h);
    if (row == lastRow) {  // the next window row of the same canvas row
      std::memcpy(out + i0 * bpp, out - s->pitch + i0 * bpp, static_cast<std::size_t>(i1 - i0) * bpp);
      continue;
    }
    lastRow = row;
    const std::uint8_t* src = &frame[static_cast<std::size_t>(row) * kW];
    if (bpp == 4)
      WriteRow<std::uint32_t>(out, src, i0, i1, p.w, colours);
    else if (bpp == 2)
      WriteRow<std::uint16_t>(out, src, i0, i1, p.w, colours);
    else
      WriteRowBytes(out, src, i0, i1, colours, bpp);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  Show(s, whole ? all : SDL_Rect{p.x + i0, p.y + j0, i1 - i0, j1 - j0});
}

}  // namespace

void PutPixelBytes(std::uint8_t* at, std::uint32_t value, int bytesPerPixel) {
  if (bytesPerPixel == 1) {
    at[0] = static_cast<std::uint8_t>(value);
    return;
  }
  // The value's three low bytes, least significant first on a
  // little-endian machine and most significant first on a big-endian one.
  const bool little = std::endian::native == std::endian::little;
  for (int k = 0; k < 3; ++k) at[k] = static_cast<std::uint8_t>(value >> (8 * (little ? k : 2 - k)));
}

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

int LargestScale(int w, int h) { return std::max(1, std::min(w / kW, h / kH)); }

namespace {

void SetIcon() {
  std::vector<std::uint8_t> rgba(sizeof kIconPixels * 4);
  for (std::size_t i = 0; i < sizeof kIconPixels; ++i) std::memcpy(&rgba[i * 4], &kIconColours[kIconPixels[i] * 4], 4);
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void SetFullscreen(bool on) {
  if (window == nullptr || on == IsFullscreen()) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (on) {
    modes.windowedScale = LargestScale(w, h);
    if (X11ConnectionFd() >= 0 && !X11WindowManagerDoesFullscreen()) {
      // Asked without a window manager to act on it, SDL would take the
      // screen's size for the window's and paint a picture the window
      // never gets: the window covers the screen itself instead.
      modes.windowed = {0, 0, w, h};
      SDL_GetWindowPosition(window, &modes.windowed.x, &modes.windowed.y);
      SDL_Rect screen{0, 0, w, h};
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen);
      SDL_SetWindowPosition(window, screen.x, screen.y);
      SDL_SetWindowSize(window, screen.w, screen.h);
      modes.ownFullscreen = true;
    } else {
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  } else if (modes.ownFullscreen) {
    SDL_SetWindowSize(window, modes.windowed.w, modes.windowed.h);
    SDL_SetWindowPosition(window, modes.windowed.x, modes.windowed.y);
    modes.ownFullscreen = false;
  } else {
    SDL_SetWindowFullscreen(window, 0);
  }
  Paint();
}

}  // namespace

void SetWindowSettings(const WindowSettings& settings, const std::string& scaleFrom, bool windowAsked) {
  modes.asked = settings;
  modes.scaleFrom = scaleFrom;
  modes.windowAsked = windowAsked;
}

bool ChangedWindowSettings(WindowSettings& kept) {
  if (!modes.opened) return false;
  const bool fullscreen = IsFullscreen();
  int scale = modes.windowedScale;
  if (window != nullptr && !fullscreen) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    scale = LargestScale(w, h);
  }
  bool changed = false;
  if (fullscreen != modes.openedAs.fullscreen && fullscreen != kept.fullscreen) {
    kept.fullscreen = fullscreen;
    changed = true;
  }
  if (scale != modes.openedAs.scale && scale != kept.scale) {
    kept.scale = scale;
    changed = true;
  }
  return changed;
}

bool OpenWindow(std::string& why) {
  if (window != nullptr) return true;
  // A menu may wait for hours: let the screen saver come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The driver asked for: SDL_VIDEODRIVER as the program started, or a
  // hint set before the window opens (SDL reads its environment once, and
  // so should we).
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const std::string askedName = hint != nullptr ? hint : "";
  const char* asked = hint != nullptr ? askedName.c_str() : nullptr;
  const bool byName = !askedName.empty();
  const DriverChoice choice = ChooseDrivers(asked, SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY"), LookAtWayland);
  if (choice.drivers.empty()) {
    why = choice.why;
    return false;
  }
  // Above the environment: an empty SDL_VIDEODRIVER would outrank a hint
  // of normal priority, and SDL would then try every driver it has.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, choice.drivers.c_str(), SDL_HINT_OVERRIDE);
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  // The choice was for this start only: a window opened again chooses anew.
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!started) {
    why = SDL_GetError();
    if (!choice.where.empty())
      why = "nothing answers at " + choice.where + " (" + why + ")";
    else if (!byName)
      why = "DISPLAY is not set and the console has no screen (" + why + ")";
    if (!choice.why.empty()) why += "; " + choice.why;
    return false;
  }
  // The window surface must be the window's own framebuffer, not a texture
  // of a hardware renderer behind it, where the video system has one;
  // others (a console's screen) give it only through a texture. Under
  // Wayland the picture has buffers of our own (device_window_wayland.cpp),
  // and SDL's surface is only the way back where the compositor lacks
  // what they need.
  const std::string driver = SDL_GetCurrentVideoDriver();
  const bool ownFramebuffer = driver == "x11" || driver == "dummy" || driver == "offscreen";
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, ownFramebuffer ? "0" : "1");
  SDL_Rect usable{0, 0, kW, kH};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kW, kH};
  SDL_Rect screen = usable;
  if (SDL_GetDisplayBounds(0, &screen) != 0) screen = usable;
  int scale = modes.asked.scale > 0 ? modes.asked.scale : InitialScale(usable.w, usable.h);
  if (const int fits = LargestScale(usable.w, usable.h); scale > fits) {
    devices::WriteError("mozaikon: " + modes.scaleFrom + " is too large for the screen (" + std::to_string(usable.w) +
                       " x " + std::to_string(usable.h) + "): using " + std::to_string(fits) + "\n");
    scale = fits;
  }
  // Hidden until it is as it should be, so a full-screen start shows no
  // window first.
  window = SDL_CreateWindow("Mozaikon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::min(kW * scale, screen.w),
                            std::min(kH * scale, screen.h), SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // Smaller, the texts cannot be read.
  SDL_SetWindowMinimumSize(window, std::min(kW, screen.w), std::min(kH, screen.h));
  SetIcon();
  LinkX11(window);
  if (driver == "wayland") {
    std::string whyNot;
    if (!LinkWayland(window, whyNot)) {
      devices::WriteError("mozaikon: " + whyNot + ": the picture goes through SDL's own path\n");
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    }
  }
  modes.opened = true;
  modes.windowedScale = scale;
  bool fullscreen = modes.asked.fullscreen;
  if (!fullscreen && !modes.windowAsked) {
    // A screen too small for the window and the frame a window manager puts
    // around it (a 640 x 480 one, say) would cut the picture: full screen.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!X11FrameExtents(left, right, top, bottom) &&
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
      top = left = bottom = right = 0;
    const int needW = kW + left + right, needH = kH + top + bottom;
    if (needW > usable.w || needH > usable.h) {
      devices::WriteError("mozaikon: the window and its frame (" + std::to_string(needW) + " x " +
                          std::to_string(needH) + ") do not fit the screen's work area (" + std::to_string(usable.w) +
                          " x " + std::to_string(usable.h) + "): starting in full screen\n");
      fullscreen = true;
    }
  }
  if (fullscreen) SetFullscreen(true);
  modes.openedAs = {fullscreen, scale};
  SDL_ShowWindow(window);
  if (!WaylandLinked() && SDL_GetWindowSurface(window) == nullptr) {
    why = std::string("the window has no surface to paint (") + SDL_GetError() + ")";
    UnlinkWayland();
    SDL_DestroyWindow(window);
    window = nullptr;
    modes.opened = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_StartTextInput();
  frameOn = false;
  Paint();
  return true;
}

SDL_Window* Window() { return window; }

void ShowFrame(const std::uint8_t* pixels, const std::uint32_t* colours, const devices::Area& changed) {
  if (window == nullptr) return;
  const bool wasOn = frameOn;
  frameOn = pixels != nullptr;
  if (!frameOn) return Paint();
  for (int y = changed.top; y < changed.bottom; ++y)
    std::memcpy(&frame[y * kW + changed.left], pixels + y * kW + changed.left,
                static_cast<std::size_t>(changed.right - changed.left));
  const bool samePalette = std::equal(colours, colours + 16, palette.begin());
  std::copy(colours, colours + 16, palette.begin());
  const devices::Area area = wasOn && samePalette ? changed : devices::Area{};
  if (area.right <= area.left || area.bottom <= area.top) return;
  if (!held.any) {
    held.area = area;
  } else {
    held.area.left = std::min(held.area.left, area.left);
    held.area.top = std::min(held.area.top, area.top);
    held.area.right = std::max(held.area.right, area.right);
    held.area.bottom = std::max(held.area.bottom, area.bottom);
  }
  held.any = true;
}

void ShowHeldFrame() {
  if (!held.any) return;
  held.any = false;
  Paint(held.area);
}

bool FrameHeld() { return held.any; }

const std::uint8_t* ShownPixels() { return frameOn ? frame.data() : nullptr; }
const std::uint32_t* ShownPalette() { return palette.data(); }

void Repaint() { Paint(); }

bool IsFullscreen() {
  return window != nullptr && (modes.ownFullscreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0);
}

void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

void SetDimmed(bool on) {
  if (dimmed == on) return;
  dimmed = on;
  Paint();
}

}  // namespace devices::window
