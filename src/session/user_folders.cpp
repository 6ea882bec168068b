// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The player's folders. See user_folders.h.
#include "session/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/files.h"

namespace session {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The value of one assignment in user-dirs.dirs, a line of shell: a double-
// quoted string (backslash escapes the next character) or a bare word, with
// $HOME (or ${HOME}) expanded at its start.
std::string ShellValue(std::string_view v, const std::string& home) {
  std::string out;
  if (!v.empty() && v.front() == '"') {
    for (std::size_t i = 1; i < v.size() && v[i] != '"'; ++i) {
      if (v[i] == '\\' && i + 1 < v.size()) ++i;
      out += v[i];
    }
  } else {
    out = std::string(v.substr(0, v.find_first_of(" \t")));
  }
  for (std::string_view var : {"$HOME", "${HOME}"}) {
    if (out.compare(0, var.size(), var) == 0 && (out.size() == var.size() || out[var.size()] == '/')) {
      out = home + out.substr(var.size());
      break;
    }
  }
  return out;
}

// A folder name the player can have meant: an absolute path without control
// characters (a NUL would cut it short, and none of them prints in a message).
bool UsableFolder(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (const char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

// `name` in the folder `home` ("/" gives "/name").
std::string InFolder(const std::string& home, const char* name) {
  return (home == "/" ? "" : home) + "/" + name;
}

}  // namespace

const char* SystemEnv(const char* name) { return std::getenv(name); }

std::string HomeFolder(const EnvLookup& env) {
  if (const char* h = env("HOME"); h != nullptr && h[0] == '/') return WithoutTrailingSlashes(h);
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
    return WithoutTrailingSlashes(pw->pw_dir);
  return "";
}

std::string ConfigFolder(const EnvLookup& env) {
  if (const char* x = env("XDG_CONFIG_HOME"); x != nullptr && x[0] == '/') return WithoutTrailingSlashes(x);
  const std::string home = HomeFolder(env);
  return home.empty() ? "" : InFolder(home, ".config");
}

std::string PicturesFolder(const EnvLookup& env) {
  const std::string home = HomeFolder(env);
  if (home.empty()) return "";
  std::optional<std::string> found;
  // The file is a few lines; one far longer is not the player's.
  std::string text, why;
  if (base::ReadWholeFile(ConfigFolder(env) + "/user-dirs.dirs", 64 * 1024, text, why,
                              base::FileKinds::kRegularOnly)) {
    std::string_view rest = text;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
      if (line.compare(0, kKey.size(), kKey) == 0) found = ShellValue(line.substr(kKey.size()), home);  // the last counts
    }
  }
  if (!found || found->empty()) {
    if (const char* v = env("XDG_PICTURES_DIR"); v != nullptr && v[0] != '\0') found = v;
  }
  if (!found || !UsableFolder(*found)) return InFolder(home, "Pictures");
  return WithoutTrailingSlashes(*found);
}

bool UsablePath(const std::string& path, std::string& why) {
  if (path.empty() || path[0] != '/') {
    why = "'" + base::Printable(path) + "' is not an absolute path";
    return false;
  }
  if (path.size() >= PATH_MAX) {
    why = "a path of " + std::to_string(path.size()) + " characters is too long (at most " +
          std::to_string(PATH_MAX - 1) + ")";
    return false;
  }
  std::size_t name = 0;
  for (const char c : path) {
    name = c == '/' ? 0 : name + 1;
    if (name > NAME_MAX) {
      why = "a name in the path is too long (over " + std::to_string(NAME_MAX) + " characters)";
      return false;
    }
  }
  return true;
}

bool MakeFolders(const std::string& folder, unsigned mode, std::string& why) {
  if (!UsablePath(folder, why)) return false;
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
      why = base::Printable(part) + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) {
    why = base::Printable(folder) + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = base::Printable(folder) + ": not a folder";
    return false;
  }
  return true;
}

}  // namespace session
