// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window's video drivers. See device_window_drivers.h.
#include "devices/window/device_window_drivers.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace devices::window {
namespace {

std::string Set(const char* value) { return value != nullptr ? value : ""; }

std::string NoSeat(const std::string& where) {
  return "the Wayland compositor at " + where +
         " offers no seat (no keyboard), where SDL's Wayland driver would crash";
}

// The Wayland client library's calls that a look at the globals needs,
// from the copy SDL links (so the game needs no library of its own for it).
struct WaylandCalls {
  void* (*connect)(const char*);
  void (*disconnect)(void*);
  int (*roundtrip)(void*);
  void* (*marshalConstructor)(void*, std::uint32_t, const void*, ...);
  int (*addListener)(void*, void (**)(void), void*);
  void (*destroy)(void*);
  const void* registryInterface;
};

bool LoadWayland(WaylandCalls& w) {
  void* lib = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (lib == nullptr) return false;
  auto get = [lib](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    return fn != nullptr;
  };
  return get(w.connect, "wl_display_connect") && get(w.disconnect, "wl_display_disconnect") &&
         get(w.roundtrip, "wl_display_roundtrip") && get(w.marshalConstructor, "wl_proxy_marshal_constructor") &&
         get(w.addListener, "wl_proxy_add_listener") && get(w.destroy, "wl_proxy_destroy") &&
         (w.registryInterface = dlsym(lib, "wl_registry_interface")) != nullptr;
}

// The registry's two events, as the protocol orders them: a global came, a
// global went.
void OnGlobal(void* data, void*, std::uint32_t, const char* interface, std::uint32_t) {
  if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}
void OnGlobalRemoved(void*, void*, std::uint32_t) {}

}  // namespace

WaylandLook LookAtWayland() {
  // A compositor that started the game may hand it its connection ready
  // made: a look would use it up, and SDL would find none. Trusted as it is.
  if (const char* fd = std::getenv("WAYLAND_SOCKET"); fd != nullptr && *fd != '\0') return WaylandLook::kReady;
  WaylandCalls w{};
  if (!LoadWayland(w)) return WaylandLook::kNoAnswer;
  void* display = w.connect(nullptr);
  if (display == nullptr) return WaylandLook::kNoAnswer;
  constexpr std::uint32_t kGetRegistry = 1;  // wl_display's second request
  void* registry = w.marshalConstructor(display, kGetRegistry, w.registryInterface, nullptr);
  bool seat = false;
  static void (*listener[2])(void) = {reinterpret_cast<void (*)(void)>(OnGlobal),
                                      reinterpret_cast<void (*)(void)>(OnGlobalRemoved)};
  const bool answered = registry != nullptr && w.addListener(registry, listener, &seat) == 0 &&
                        w.roundtrip(display) >= 0;
  if (registry != nullptr) w.destroy(registry);
  w.disconnect(display);
  if (!answered) return WaylandLook::kNoAnswer;
  return seat ? WaylandLook::kReady : WaylandLook::kNoSeat;
}

DriverChoice ChooseDrivers(const char* asked, const char* display, const char* waylandDisplay,
                           const std::function<WaylandLook()>& lookAtWayland) {
  DriverChoice c;
  const std::string wayland = "WAYLAND_DISPLAY=" + (Set(waylandDisplay).empty() ? "wayland-0" : Set(waylandDisplay));
  if (!Set(asked).empty()) {
    // Asked for by name: as it is, but never into the crash.
    std::string list = asked;
    std::vector<std::string> names;
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t comma = std::min(list.find(',', at), list.size());
      names.push_back(list.substr(at, comma - at));
      at = comma + 1;
    }
    bool wantsWayland = false;
    for (const std::string& n : names) wantsWayland |= strcasecmp(n.c_str(), "wayland") == 0;
    if (wantsWayland && lookAtWayland() == WaylandLook::kNoSeat) {
      for (const std::string& n : names)
        if (strcasecmp(n.c_str(), "wayland") != 0 && !n.empty()) c.drivers += (c.drivers.empty() ? "" : ",") + n;
      if (c.drivers.empty()) c.why = NoSeat(wayland);
      return c;
    }
    c.drivers = list;
    return c;
  }
  if (!Set(display).empty()) {
    c.drivers = "x11";
    c.where = "DISPLAY=" + Set(display);
  }
  if (!Set(waylandDisplay).empty()) {
    switch (lookAtWayland()) {
      case WaylandLook::kReady:
        c.drivers += (c.drivers.empty() ? "" : ",") + std::string("wayland");
        c.where += (c.where.empty() ? "" : " or ") + wayland;
        break;
      case WaylandLook::kNoSeat: c.why = NoSeat(wayland); break;
      case WaylandLook::kNoAnswer: c.why = "nothing answers at " + wayland; break;
    }
    return c;
  }
  if (c.drivers.empty()) c.drivers = "KMSDRM";  // a console's own screen
  return c;
}

}  // namespace devices::window
