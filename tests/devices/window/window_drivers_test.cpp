// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Which video drivers the window tries, for each environment: X11 before
// Wayland, an empty SDL_VIDEODRIVER as unset, and never SDL's Wayland driver
// on a compositor without a seat.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "devices/window/device_window_drivers.h"

namespace {

using devices::window::ChooseDrivers;
using devices::window::WaylandLook;

TEST(WindowDrivers, TheDisplaysTheEnvironmentNamesX11First) {
  const struct {
    const char *asked, *display, *wayland;
    WaylandLook look;
    const char *drivers, *where, *why;
  } cases[] = {
      {nullptr, nullptr, nullptr, WaylandLook::kReady, "KMSDRM", "", ""},
      {"", nullptr, nullptr, WaylandLook::kReady, "KMSDRM", "", ""},  // empty counts as unset
      {"", "", "", WaylandLook::kReady, "KMSDRM", "", ""},
      {nullptr, ":0", nullptr, WaylandLook::kReady, "x11", "DISPLAY=:0", ""},
      {"", ":0", nullptr, WaylandLook::kReady, "x11", "DISPLAY=:0", ""},
      {nullptr, nullptr, "wayland-1", WaylandLook::kReady, "wayland", "WAYLAND_DISPLAY=wayland-1", ""},
      {nullptr, ":0", "wayland-1", WaylandLook::kReady, "x11,wayland", "DISPLAY=:0 or WAYLAND_DISPLAY=wayland-1",
       ""},
      {nullptr, nullptr, "wayland-1", WaylandLook::kNoSeat, "", "",
       "the Wayland compositor at WAYLAND_DISPLAY=wayland-1 offers no seat (no keyboard), where SDL's Wayland "
       "driver would crash"},
      {nullptr, ":0", "wayland-1", WaylandLook::kNoSeat, "x11", "DISPLAY=:0",
       "the Wayland compositor at WAYLAND_DISPLAY=wayland-1 offers no seat (no keyboard), where SDL's Wayland "
       "driver would crash"},
      {nullptr, nullptr, "wayland-1", WaylandLook::kNoAnswer, "", "", "nothing answers at WAYLAND_DISPLAY=wayland-1"},
      // Asked for by name: taken as it is, less Wayland where it would crash.
      {"dummy", ":0", "wayland-1", WaylandLook::kNoSeat, "dummy", "", ""},
      {"wayland", nullptr, "w", WaylandLook::kReady, "wayland", "", ""},
      {"x11,Wayland", nullptr, "w", WaylandLook::kNoSeat, "x11", "", ""},
      {"wayland", nullptr, "w", WaylandLook::kNoSeat, "", "",
       "the Wayland compositor at WAYLAND_DISPLAY=w offers no seat (no keyboard), where SDL's Wayland driver would "
       "crash"},
      {"wayland", nullptr, nullptr, WaylandLook::kNoAnswer, "wayland", "", ""},  // SDL says why itself
  };
  for (const auto& c : cases) {
    int looks = 0;
    const devices::window::DriverChoice got = ChooseDrivers(c.asked, c.display, c.wayland, [&] {
      ++looks;
      return c.look;
    });
    const std::string label = std::string(c.asked ? c.asked : "-") + " " + (c.display ? c.display : "-") + " " +
                              (c.wayland ? c.wayland : "-");
    EXPECT_EQ(got.drivers, c.drivers) << label;
    EXPECT_EQ(got.where, c.where) << label;
    EXPECT_EQ(got.why, c.why) << label;
    // The compositor is looked at only when Wayland would be tried.
    const bool wayland = (c.asked && std::string(c.asked).find_first_of("wW") != std::string::npos) ||
                         ((!c.asked || !*c.asked) && c.wayland && *c.wayland);
    EXPECT_EQ(looks, wayland ? 1 : 0) << label;
  }
}

TEST(WindowDrivers, NoCompositorAnswersAtANameNobodyUses) {
  setenv("XDG_RUNTIME_DIR", ::testing::TempDir().c_str(), 1);
  setenv("WAYLAND_DISPLAY", "mozaikon-test-nobody-here", 1);
  EXPECT_EQ(devices::window::LookAtWayland(), WaylandLook::kNoAnswer);
}

}  // namespace
