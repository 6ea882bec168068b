// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window under Wayland, without OpenGL: the picture goes into two
// shared-memory buffers of our own (used in turn, each brought up to date
// from the other before it is drawn), each present sends only the
// rectangle that changed, and the program sleeps on the compositor's
// connection itself. The picture is a sub-surface of SDL's window surface,
// which holds one black buffer the size of the window (the bands around
// the picture) and is committed only when the window changes (its size,
// an expose): so the frame callbacks SDL keeps asking for on it come only
// then, and nothing runs while the picture stands. Our objects have an event queue of their
// own, which SDL never dispatches.
#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "devices/window/device_window.h"

namespace devices::window {
namespace {

// Our picture surface carries this tag: SDL leaves untagged surfaces and
// those of others alone, and a tool that watches the requests can tell the
// picture's commits from SDL's own.
const char* const kPictureTag = "mozaikon picture";

struct Buffer {
  wl_buffer* buffer = nullptr;
  SDL_Surface* surface = nullptr;  // its pixels, for painting
  bool busy = false;               // the compositor has it
  SDL_Rect stale{0, 0, 0, 0};      // drawn into the other buffer since this one was
};

struct Link {
  wl_display* display = nullptr;
  wl_surface* window = nullptr;  // SDL's
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  wl_keyboard* keyboard = nullptr;
  int repeatRate = 25, repeatDelay = 600;  // the compositor says its own
  wl_surface* picture = nullptr;
  wl_subsurface* sub = nullptr;
  bool lost = false;
  // The window surface's black buffer.
  wl_buffer* black = nullptr;
  int blackW = 0, blackH = 0;
  // The picture's buffers, both in one mapping.
  void* pixels = nullptr;
  std::size_t bytes = 0;
  Placement at{0, 0, 0, 0};
  Buffer buffers[2];
  int drawing = -1;     // handed out for painting, not committed yet
  int shown = -1;       // committed last
  bool placed = false;  // the picture's place or the black changed: the window surface commits too
  bool missed = false;  // a present found no buffer free
};
Link link;

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4)
    link.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0)
    link.subcompositor =
        static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  else if (std::strcmp(interface, wl_shm_interface.name) == 0)
    link.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (std::strcmp(interface, wl_seat_interface.name) == 0 && version >= 4 && link.seat == nullptr)
    link.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 4));
}
void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemoved};

void OnReleased(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kReleased = {OnReleased};
void OnBlackReleased(void*, wl_buffer*) {}
const wl_buffer_listener kBlackReleased = {OnBlackReleased};

// Our own keyboard on the seat is there for one thing: how fast held keys
// repeat, which SDL makes itself from the same figures. The rest it ignores.
void OnKeymap(void*, wl_keyboard*, std::uint32_t, int fd, std::uint32_t) { close(fd); }
void OnEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
  link.repeatRate = rate;
  link.repeatDelay = delay;
}
const wl_keyboard_listener kKeyboard = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeatInfo};

// A file of shared memory, `bytes` long, all zero.
int SharedFile(std::size_t bytes) {
  const int fd = memfd_create("mozaikon-picture", MFD_CLOEXEC);
  if (fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void DropPicture() {
  for (Buffer& b : link.buffers) {
    if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
    if (b.surface != nullptr) SDL_FreeSurface(b.surface);
    b = Buffer{};
  }
  if (link.pixels != nullptr) munmap(link.pixels, link.bytes);
  link.pixels = nullptr;
  link.bytes = 0;
  link.drawing = link.shown = -1;
}

// The window surface's black, as large as the window. Its file is never
// written (black is zero), so it costs us no memory.
bool SetBlack(int w, int h) {
  if (link.black != nullptr && link.blackW == w && link.blackH == h) return true;
  const std::size_t bytes = std::size_t{static_cast<unsigned>(w)} * static_cast<unsigned>(h) * 4;
  const int fd = SharedFile(bytes);
  if (fd < 0) return false;
  wl_shm_pool* pool = wl_shm_create_pool(link.shm, fd, static_cast<std::int32_t>(bytes));
  close(fd);
  wl_buffer* black = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  wl_buffer_add_listener(black, &kBlackReleased, nullptr);
  wl_surface_attach(link.window, black, 0, 0);
  wl_surface_damage_buffer(link.window, 0, 0, w, h);
  if (link.black != nullptr) wl_buffer_destroy(link.black);
  link.black = black;
  link.blackW = w;
  link.blackH = h;
  return true;
}

bool MakePicture(int w, int h) {
  DropPicture();
  const std::size_t one = std::size_t{static_cast<unsigned>(w)} * static_cast<unsigned>(h) * 4;
  const int fd = SharedFile(2 * one);
  if (fd < 0) return false;
  void* pixels = mmap(nullptr, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(link.shm, fd, static_cast<std::int32_t>(2 * one));
  close(fd);
  link.pixels = pixels;
  link.bytes = 2 * one;
  for (int i = 0; i < 2; ++i) {
    Buffer& b = link.buffers[i];
    b.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(i * one), w, h, w * 4,
                                         WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(b.buffer, &kReleased, &b);
    b.surface = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<std::uint8_t*>(pixels) + i * one, w, h, 32, w * 4,
                                                   SDL_PIXELFORMAT_RGB888);
  }
  wl_shm_pool_destroy(pool);
  return link.buffers[0].surface != nullptr && link.buffers[1].surface != nullptr;
}

// The buffer to draw into next: the other one, or the one shown where the
// compositor has let it go already; -1 while it has both.
int FreeBuffer() {
  const int other = link.shown == 0 ? 1 : 0;
  if (!link.buffers[other].busy) return other;
  if (link.shown >= 0 && !link.buffers[link.shown].busy) return link.shown;
  return -1;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Reads what the compositor sent for our queue, without blocking.
void DispatchOurs() {
  if (!link.lost && wl_display_dispatch_queue_pending(link.display, link.queue) < 0) link.lost = true;
}

}  // namespace

bool LinkWayland(SDL_Window* window, std::string& why) {
  if (link.display != nullptr) return true;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
    why = "SDL gives no Wayland surface";
    return false;
  }
  link.display = info.info.wl.display;
  link.window = info.info.wl.surface;
  link.queue = wl_display_create_queue(link.display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(link.display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), link.queue);
  link.registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(link.registry, &kRegistry, nullptr);
  if (wl_display_roundtrip_queue(link.display, link.queue) < 0) link.lost = true;
  if (link.seat != nullptr) {
    link.keyboard = wl_seat_get_keyboard(link.seat);
    wl_keyboard_add_listener(link.keyboard, &kKeyboard, nullptr);
  }
  const char* missing = link.lost                           ? "its connection failed"
                        : link.compositor == nullptr        ? "wl_compositor 4"
                        : link.subcompositor == nullptr     ? "wl_subcompositor"
                        : link.shm == nullptr               ? "wl_shm"
                                                            : nullptr;
  if (missing == nullptr) {
    link.picture = wl_compositor_create_surface(link.compositor);
    wl_proxy_set_tag(reinterpret_cast<wl_proxy*>(link.picture), &kPictureTag);
    link.sub = wl_subcompositor_get_subsurface(link.subcompositor, link.picture, link.window);
    wl_subsurface_set_desync(link.sub);
    // The pointer goes through the picture to the window beneath (SDL's).
    wl_region* none = wl_compositor_create_region(link.compositor);
    wl_surface_set_input_region(link.picture, none);
    wl_region_destroy(none);
    if (wl_display_roundtrip_queue(link.display, link.queue) >= 0) return true;  // the repeat figures too
    missing = "its connection failed";
  }
  why = std::string("the Wayland compositor offers no ") + missing;
  if (link.lost) why = std::string("the Wayland compositor's connection failed");
  UnlinkWayland();
  return false;
}

void UnlinkWayland() {
  DropPicture();
  if (link.black != nullptr) wl_buffer_destroy(link.black);
  if (link.sub != nullptr) wl_subsurface_destroy(link.sub);
  if (link.picture != nullptr) wl_surface_destroy(link.picture);
  if (link.keyboard != nullptr) wl_keyboard_destroy(link.keyboard);
  if (link.seat != nullptr) wl_seat_destroy(link.seat);
  if (link.shm != nullptr) wl_shm_destroy(link.shm);
  if (link.subcompositor != nullptr) wl_subcompositor_destroy(link.subcompositor);
  if (link.compositor != nullptr) wl_compositor_destroy(link.compositor);
  if (link.registry != nullptr) wl_registry_destroy(link.registry);
  if (link.queue != nullptr) wl_event_queue_destroy(link.queue);
  link = Link{};
}

bool WaylandLinked() { return link.display != nullptr && !link.lost; }

int WaylandConnectionFd() { return WaylandLinked() ? wl_display_get_fd(link.display) : -1; }

SDL_Surface* WaylandPictureSurface(int windowW, int windowH, Placement& p, bool& whole) {
  if (!WaylandLinked() || p.w == 0) return nullptr;
  // A whole repaint (an expose: libdecor has drawn the title bar anew, on
  // sub-surfaces of the window surface that wait for its commit) commits
  // the window surface too.
  if (whole) link.placed = true;
  const bool moved = p.x != link.at.x || p.y != link.at.y;
  if (p.w != link.at.w || p.h != link.at.h || link.pixels == nullptr) {
    if (!MakePicture(p.w, p.h)) return nullptr;
    whole = true;
  }
  if (moved || link.blackW != windowW || link.blackH != windowH) {
    if (!SetBlack(windowW, windowH)) return nullptr;
    wl_subsurface_set_position(link.sub, p.x, p.y);
    // The window surface's commit comes after the picture's: the new
    // place waits for it.
    link.placed = true;
  }
  link.at = p;
  DispatchOurs();
  // The compositor lets a buffer go when it takes the next one (some as
  // soon as they have copied it): a round trip makes sure that word has come.
  int next = FreeBuffer();
  for (int tries = 0; next < 0 && tries < 3 && !link.lost; ++tries) {
    if (wl_display_roundtrip_queue(link.display, link.queue) < 0) link.lost = true;
    next = FreeBuffer();
  }
  if (next < 0 || link.lost) {
    link.missed = true;  // this present's rectangle is lost: the next paints all
    return nullptr;
  }
  if (link.missed) whole = true;
  link.missed = false;
  Buffer& b = link.buffers[next];
  if (whole) {
    b.stale = {0, 0, 0, 0};
  } else if (b.stale.w > 0 && b.stale.h > 0 && link.shown >= 0) {
    const SDL_Surface* from = link.buffers[link.shown].surface;
    for (int y = b.stale.y; y < b.stale.y + b.stale.h; ++y)
      std::memcpy(static_cast<std::uint8_t*>(b.surface->pixels) + y * b.surface->pitch + b.stale.x * 4,
                  static_cast<const std::uint8_t*>(from->pixels) + y * from->pitch + b.stale.x * 4,
                  static_cast<std::size_t>(b.stale.w) * 4);
    b.stale = {0, 0, 0, 0};
  } else if (link.shown < 0) {
    whole = true;
  }
  link.drawing = next;
  p = {0, 0, p.w, p.h};
  return b.surface;
}

void WaylandPresent(const SDL_Rect& r) {
  if (!WaylandLinked() || link.drawing == -1) return;
  const int i = link.drawing;
  Buffer& b = link.buffers[i];
  wl_surface_attach(link.picture, b.buffer, 0, 0);
  wl_surface_damage_buffer(link.picture, r.x, r.y, r.w, r.h);
  wl_surface_commit(link.picture);
  if (link.placed) wl_surface_commit(link.window);
  link.placed = false;
  b.busy = true;
  Buffer& other = link.buffers[1 - i];
  other.stale = Union(other.stale, r);
  link.shown = i;
  link.drawing = -1;
  if (wl_display_flush(link.display) < 0 && errno != EAGAIN) link.lost = true;
}

bool WaylandBeginSleep() {
  if (!WaylandLinked()) return false;
  DispatchOurs();
  if (wl_display_prepare_read(link.display) != 0) return false;  // SDL has events to take first
  if (wl_display_flush(link.display) < 0 && errno != EAGAIN && errno != EPIPE) link.lost = true;
  return true;
}

void WaylandEndSleep(bool readable) {
  if (readable) {
    if (wl_display_read_events(link.display) < 0) link.lost = true;
  } else {
    wl_display_cancel_read(link.display);
  }
  DispatchOurs();
}

bool WaylandEventsQueued() {
  if (!WaylandLinked()) return false;
  if (wl_display_prepare_read(link.display) != 0) return true;
  wl_display_cancel_read(link.display);
  return false;
}

bool WaylandConnectionLost() { return link.lost; }

bool WaylandKeyRepeat(int& rateHz, int& delayMs) {
  rateHz = link.repeatRate;
  delayMs = link.repeatDelay;
  return WaylandLinked() && rateHz > 0;
}

}  // namespace devices::window
