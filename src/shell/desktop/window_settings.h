// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The remembered window: full screen or window, and the window's scale, kept
// between runs in $XDG_CONFIG_HOME/mozaikon/window.conf. A file that is
// missing, unreadable, empty or damaged gives the defaults; the file is
// written whole through a temporary file, so a crash never leaves half of it.
#pragma once
#include <string>
#include <string_view>

#include "devices/window/device_window_options.h"
#include "session/user_folders.h"

namespace shell::desktop {

// The settings file: $XDG_CONFIG_HOME/mozaikon/window.conf, or
// ~/.config/mozaikon/window.conf when XDG_CONFIG_HOME is unset, empty or not
// an absolute path. Empty when there is no home folder to put it in.
std::string WindowSettingsPath(const session::EnvLookup& env);

// The settings a file's text holds: lines "fullscreen=yes|no" and
// "scale=N"; blank lines and "#" comments are skipped, unknown keys ignored,
// and a bad value leaves its setting at the default.
devices::window::WindowSettings ParseWindowSettings(std::string_view text);
std::string FormatWindowSettings(const devices::window::WindowSettings& settings);

// Reads the file; the defaults on any fault. Reads only a regular file of a
// sensible size, so a FIFO or a device in its place cannot hold up the start.
devices::window::WindowSettings ReadWindowSettings(const std::string& path);

// Writes the file whole, making its folder; a symbolic link is written
// through, to its target, when that is a regular file or none yet. False
// with the reason in `why`: also for a FIFO, a folder or a device in its
// place, which is left as it is, and for a path too long to write, refused
// before any folder is made.
bool WriteWindowSettings(const std::string& path, const devices::window::WindowSettings& settings, std::string& why);

}  // namespace shell::desktop
