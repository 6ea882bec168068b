// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The player's folders, as the XDG conventions name them: the home, the
// configuration folder and the pictures folder; and making a folder with
// the folders above it. Lookups
// take the environment as a function, so tests hand them one of their own.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace session {

// Looks up an environment variable; null when it is unset.
using EnvLookup = std::function<const char*(const char*)>;

// The process's own environment.
const char* SystemEnv(const char* name);

// $HOME when it is an absolute path, else the account's home folder; empty
// when there is none.
std::string HomeFolder(const EnvLookup& env);

// $XDG_CONFIG_HOME when it is an absolute path (the XDG rules ignore a
// relative one), else ~/.config; empty without a home folder.
std::string ConfigFolder(const EnvLookup& env);

// The pictures folder of the XDG user directories, read from
// user-dirs.dirs in the configuration folder as xdg-user-dir reads it (the
// file's XDG_PICTURES_DIR, else the variable of that name), else ~/Pictures,
// also for a value that is relative or holds a control character; empty
// without a home folder.
std::string PicturesFolder(const EnvLookup& env);

// Whether `path` can name a file: absolute, shorter than PATH_MAX, and no
// name in it longer than NAME_MAX. False, with the reason in `why`.
bool UsablePath(const std::string& path, std::string& why);

// Makes `folder` and every missing folder above it with `mode` (less the
// umask); false, with the reason in `why`, when it cannot be had. A path
// that is not usable is refused before any folder is made.
bool MakeFolders(const std::string& folder, unsigned mode, std::string& why);

}  // namespace session
