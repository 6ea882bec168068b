// Loaded into a program with LD_PRELOAD, it notes the moment of every
// present on standard SDL2 paths (the window surface, a renderer): one line
// "NANOSECONDS NONBLACK" on the file $MOZ_PRESENT_LOG, the monotonic clock
// as the benchmarks read it, and whether the frame shows anything but
// black. So the benchmarks time the game from the outside, unchanged.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int LogFile() {
  static const int fd = [] {
    const char* path = std::getenv("MOZ_PRESENT_LOG");
    return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  return fd;
}

void Note(bool nonBlack) {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  char line[48];
  const int n = std::snprintf(line, sizeof line, "%lld %d\n",
                              static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec, nonBlack ? 1 : 0);
  if (LogFile() >= 0) [[maybe_unused]] ssize_t w = write(LogFile(), line, static_cast<std::size_t>(n));
}

// A sparse look at the surface: enough to tell a picture from black.
bool ShowsSomething(SDL_Surface* s) {
  if (s == nullptr || s->pixels == nullptr || s->format->BytesPerPixel != 4) return true;
  const std::uint32_t rgbMask = s->format->Rmask | s->format->Gmask | s->format->Bmask;
  for (int y = 0; y < s->h; y += 7) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = y % 5; x < s->w; x += 5)
      if (row[x] & rgbMask) return true;
  }
  return false;
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static const auto real = Real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  Note(ShowsSomething(SDL_GetWindowSurface(window)));
  return real(window);
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
  static const auto real = Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  Note(ShowsSomething(SDL_GetWindowSurface(window)));
  return real(window, rects, n);
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto real = Real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  Note(true);
  real(renderer);
}
