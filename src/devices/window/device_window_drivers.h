// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Which of SDL's video drivers the window may use. Left to itself SDL
// tries every driver it has, down to an off-screen one nobody sees, and its
// Wayland driver (SDL 2.26) crashes inside its start-up when the compositor
// offers no seat. So the choice is ours: the display systems the
// environment names, X11 first, and Wayland only where it has a seat.
#pragma once
#include <functional>
#include <string>

namespace devices::window {

// What a look at the Wayland compositor found.
enum class WaylandLook { kNoAnswer, kNoSeat, kReady };

// Connects to the compositor that WAYLAND_DISPLAY names and looks for a
// seat among its globals. A connection handed over in WAYLAND_SOCKET is left
// for SDL, unlooked at.
WaylandLook LookAtWayland();

struct DriverChoice {
  std::string drivers;  // SDL's comma-separated list; empty: nothing can be tried
  std::string where;    // the displays named, for the message when none opens
  std::string why;      // why a display named was left out (with no drivers: why none can be tried)
};

// The drivers to try. `asked` is SDL_VIDEODRIVER (empty counts as unset):
// when set, its list is taken as it is, less Wayland where that would crash.
// Otherwise DISPLAY gives x11, WAYLAND_DISPLAY gives wayland after it, and
// with neither the console's own screen (KMSDRM) is tried. `lookAtWayland`
// is called only when Wayland would be tried.
DriverChoice ChooseDrivers(const char* asked, const char* display, const char* waylandDisplay,
                           const std::function<WaylandLook()>& lookAtWayland);

}  // namespace devices::window
