// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The remembered window. See window_settings.h.
#include "shell/desktop/window_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/files.h"
#include "session/user_folders.h"

namespace shell::desktop {

namespace {

constexpr std::size_t kMaxFileBytes = 4096;  // the file is a few dozen bytes; more is not ours
constexpr int kMaxScale = 1000;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int ParseScaleValue(std::string_view v) {
  if (v.empty() || v.size() > 4) return 0;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kMaxScale ? n : 0;
}

// The file that writing `path` replaces: the last target when `path` is a
// symbolic link (a dotfile manager's), so the link itself stays; empty,
// with errno ELOOP, for links that go round in a circle.
std::string FinalTarget(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return path;  // no link: the file itself
    const std::string to(target, static_cast<std::size_t>(n));
    path = to[0] == '/' ? to : path.substr(0, path.rfind('/') + 1) + to;
  }
  errno = ELOOP;
  return "";
}

}  // namespace

std::string WindowSettingsPath(const session::EnvLookup& env) {
  const std::string config = session::ConfigFolder(env);
  return config.empty() ? "" : config + "/mozaikon/window.conf";
}

devices::window::WindowSettings ParseWindowSettings(std::string_view text) {
  devices::window::WindowSettings s;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key == "fullscreen") {
      s.fullscreen = value == "yes";
    } else if (key == "scale") {
      s.scale = ParseScaleValue(value);
    }
  }
  return s;
}

std::string FormatWindowSettings(const devices::window::WindowSettings& s) {
  std::string text = "# Mozaikon's window as it was left; the game writes this file when it ends.\n";
  text += std::string("fullscreen=") + (s.fullscreen ? "yes" : "no") + "\n";
  if (s.scale > 0) text += "scale=" + std::to_string(s.scale) + "\n";
  return text;
}

devices::window::WindowSettings ReadWindowSettings(const std::string& path) {
  std::string text, why;
  if (path.empty() || !base::ReadWholeFile(path, kMaxFileBytes, text, why, base::FileKinds::kRegularOnly))
    return {};
  return ParseWindowSettings(text);
}

bool WriteWindowSettings(const std::string& path, const devices::window::WindowSettings& settings, std::string& why) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos) {
    why = "no folder to keep it in";
    return false;
  }
  // The temporary file's name is the longest this writes: a path too long
  // for it is refused before any folder is made.
  if (!session::UsablePath(path + ".XXXXXX", why)) return false;
  if (!session::MakeFolders(path.substr(0, slash), 0700, why)) return false;  // 0700, as the XDG rules ask
  const std::string file = FinalTarget(path);
  if (file.empty()) {
    why = base::Printable(path) + ": " + std::strerror(errno);
    return false;
  }
  // Only a regular file is ours to replace: a FIFO, a folder or a device in
  // its place (or at the end of its link) stays as it is.
  struct stat st {};
  if (lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = base::Printable(file) + ": not a regular file, so it is left as it is";
    return false;
  }
  std::string temp = file + ".XXXXXX";  // beside the file it replaces, on the same file system
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    why = base::Printable(temp) + ": " + std::strerror(errno);
    return false;
  }
  const std::string text = FormatWindowSettings(settings);
  bool ok = base::WriteAll(fd, text) && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    why = base::Printable(file) + ": " + std::strerror(err);
  }
  return ok;
}

}  // namespace shell::desktop
