// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Loaded into a program with LD_PRELOAD, it notes the moments of every
// present on standard SDL2 paths (the window surface, a renderer), on
// the X library's XPutImage and on the commit of the game's Wayland
// picture: one line "P START END NONBLACK" on the file
// $MOZ_PRESENT_LOG, the monotonic clock in nanoseconds as the benchmarks
// read it when the present began and ended, and whether the frame shows
// anything but black; and "W NANOSECONDS" each time a ppoll (the game's
// sleep) returns. So the benchmarks time the game from the outside,
// unchanged.
#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

int LogFile() {
  static const int fd = [] {
    const char* path = std::getenv("MOZ_PRESENT_LOG");
    return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  return fd;
}

long long NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void Write(const char* line, int n) {
  if (LogFile() >= 0) [[maybe_unused]] ssize_t w = write(LogFile(), line, static_cast<std::size_t>(n));
}

void Note(long long start, bool nonBlack) {
  char line[64];
  Write(line, std::snprintf(line, sizeof line, "P %lld %lld %d\n", start, NowNs(), nonBlack ? 1 : 0));
}

// A sparse look at 32-bit pixels: enough to tell a picture from black.
bool ShowsSomething(const void* pixels, int pitch, int x0, int y0, int w, int h, std::uint32_t rgbMask) {
  for (int y = y0; y < y0 + h; y += 7) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels) + y * pitch);
    for (int x = x0 + y % 5; x < x0 + w; x += 5)
      if (row[x] & rgbMask) return true;
  }
  return false;
}

bool ShowsSomething(SDL_Surface* s) {
  if (s == nullptr || s->pixels == nullptr || s->format->BytesPerPixel != 4) return true;
  return ShowsSomething(s->pixels, s->pitch, 0, 0, s->w, s->h, s->format->Rmask | s->format->Gmask | s->format->Bmask);
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static const auto real = Real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  const long long start = NowNs();
  const bool shows = ShowsSomething(SDL_GetWindowSurface(window));
  const int r = real(window);
  Note(start, shows);
  return r;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
  static const auto real = Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const long long start = NowNs();
  const bool shows = ShowsSomething(SDL_GetWindowSurface(window));
  const int r = real(window, rects, n);
  Note(start, shows);
  return r;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto real = Real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  const long long start = NowNs();
  real(renderer);
  Note(start, true);
}

// SDL loads the X library for itself alone, so the real call is looked up there.
extern "C" int XPutImage(Display* d, Drawable w, GC gc, XImage* image, int sx, int sy, int dx, int dy, unsigned width,
                         unsigned height) {
  using Put = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
  static const Put real = reinterpret_cast<Put>(dlsym(dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD), "XPutImage"));
  const long long start = NowNs();
  const bool shows = image->bits_per_pixel != 32 ||
                     ShowsSomething(image->data, image->bytes_per_line, sx, sy, static_cast<int>(width),
                                    static_cast<int>(height), static_cast<std::uint32_t>(image->red_mask | image->green_mask | image->blue_mask));
  const int r = real(d, w, gc, image, sx, sy, dx, dy, width, height);
  Note(start, shows);
  return r;
}

// The game's sleeps.
extern "C" int ppoll(pollfd* fds, nfds_t n, const timespec* timeout, const sigset_t* mask) {
  static const auto real = Real<int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll");
  const int r = real(fds, n, timeout, mask);
  const int saved = errno;
  char line[32];
  Write(line, std::snprintf(line, sizeof line, "W %lld\n", NowNs()));
  errno = saved;
  return r;
}

// Wayland: every request of libwayland-client goes through this call; the
// game's picture is the surface tagged "mozaikon picture", and its commit
// (wl_surface's request 6) is the present. Where it shows black is not
// looked at: a commit counts as showing something.
struct wl_proxy;
union wl_argument;
struct wl_interface;

extern "C" wl_proxy* wl_proxy_marshal_array_flags(wl_proxy* proxy, std::uint32_t opcode,
                                                   const wl_interface* interface, std::uint32_t version,
                                                   std::uint32_t flags, wl_argument* args) {
  using Marshal = wl_proxy* (*)(wl_proxy*, std::uint32_t, const wl_interface*, std::uint32_t, std::uint32_t,
                                wl_argument*);
  static const auto real = Real<Marshal>("wl_proxy_marshal_array_flags");
  static const auto getClass = Real<const char* (*)(wl_proxy*)>("wl_proxy_get_class");
  static const auto getTag = Real<const char* const* (*)(wl_proxy*)>("wl_proxy_get_tag");
  constexpr std::uint32_t kCommit = 6;
  const bool present = opcode == kCommit && getClass != nullptr && getTag != nullptr &&
                       std::strcmp(getClass(proxy), "wl_surface") == 0 && getTag(proxy) != nullptr &&
                       std::strcmp(*getTag(proxy), "mozaikon picture") == 0;
  const long long start = NowNs();
  wl_proxy* r = real(proxy, opcode, interface, version, flags, args);
  if (present) Note(start, true);
  return r;
}
