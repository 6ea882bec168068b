// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Finding and loading the stroke font files: fonts/ beside the executable,
// then the installed data folder (relative to the executable, so a moved
// prefix works, then the configured prefix). Never the current directory.
// A file that is missing or cannot be read as a font is said once, in one
// line on standard error, and its font draws as font 0.
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "devices/device.h"
#include "base/files.h"
#include "machine/font_files.h"
#include "machine/settings.h"

#ifndef MOZ_FONT_SUBDIR
#define MOZ_FONT_SUBDIR "share/games/mozaikon/fonts"
#endif
#ifndef MOZ_INSTALL_PREFIX
#define MOZ_INSTALL_PREFIX "/usr/local"
#endif

namespace machine {

namespace {

constexpr std::array<std::string_view, 11> kStems = {
    "", "TRIP", "LITT", "SANS", "GOTH", "SCRI", "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};
constexpr std::size_t kMaxFileBytes = 1 << 20;

// What the program has asked for, reset as one at its start.
struct FontState {
  std::string lastFile = "TRIP.CHR";
  // Per font: not tried yet, or the loaded font (null when it cannot be had).
  std::array<std::optional<std::unique_ptr<fonts::StrokeFont>>, 11> cache;
};
FontState loaded;

std::string ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

std::vector<std::filesystem::path> SearchPath() {
  if (!settings.fontFolder.empty()) return {settings.fontFolder};
  std::vector<std::filesystem::path> dirs;
  const std::string exe = ExecutableDir();
  if (!exe.empty()) {
    dirs.emplace_back(std::filesystem::path(exe) / "fonts");
    dirs.emplace_back(std::filesystem::path(exe) / ".." / MOZ_FONT_SUBDIR);
  }
  dirs.emplace_back(std::filesystem::path(MOZ_INSTALL_PREFIX) / MOZ_FONT_SUBDIR);
  return dirs;
}

// The first file of this name on the search path; empty when there is none.
// `denied` is set to the first place where the file could not be looked
// for (a folder that may not be searched), else left empty.
std::filesystem::path FindFile(const std::string& name, std::filesystem::path& denied) {
  for (const auto& dir : SearchPath()) {
    std::error_code ec;
    const auto p = dir / name;
    if (std::filesystem::is_regular_file(p, ec)) return p;
    if (ec == std::errc::permission_denied && denied.empty()) denied = p;
  }
  return {};
}

// A system's reason as the middle of a line: "permission denied".
std::string LowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// The one line that says why a font file cannot be used.
void Report(const std::string& what, const std::string& file) {
  devices::WriteError("mozaikon: " + what + ": " + base::Printable(file) + "; using the built-in font instead\n");
}

// The folders a font file is looked for in, for that line.
std::string Places() {
  std::string list;
  for (const auto& dir : SearchPath()) list += (list.empty() ? "" : ", ") + dir.lexically_normal().string();
  return list;
}

// Loads the font's file; null, after its one line on standard error, when
// it is missing or is not a good font file.
std::unique_ptr<fonts::StrokeFont> Load(int font) {
  std::filesystem::path denied;
  const auto path = FindFile(loaded.lastFile, denied);
  if (path.empty() && !denied.empty()) {
    Report("cannot read font file", denied.lexically_normal().string() + ": " +
                                       LowerFirst(std::generic_category().message(EACCES)));
    return nullptr;
  }
  if (path.empty()) {
    Report("font file not found", loaded.lastFile + " (looked in " + Places() + ")");
    return nullptr;
  }
  std::string data, why;
  const bool read = base::ReadWholeFile(path.string(), kMaxFileBytes, data, why, base::FileKinds::kRegularOnly);
  // Real fonts are a few kB: a file past the limit is no font.
  const bool tooLong = data.size() > kMaxFileBytes;
  if (!read && !tooLong) {
    Report("cannot read font file", path.string() + (why.empty() ? "" : ": " + LowerFirst(why)));
    return nullptr;
  }
  auto f = std::make_unique<fonts::StrokeFont>();
  if (tooLong || !fonts::ParseStrokeFont(data, kStems[font], *f)) {
    Report("invalid font file", path.string());
    return nullptr;
  }
  return f;
}

}  // namespace

std::string_view FontStem(int font) {
  return font >= 1 && font <= 10 ? kStems[font] : std::string_view{};
}

const fonts::StrokeFont* GetStrokeFont(int font) {
  if (font < 1 || font > 10) return nullptr;
  loaded.lastFile = std::string(kStems[font]) + ".CHR";
  auto& slot = loaded.cache[font];
  if (!slot) slot = Load(font);
  return slot->get();
}

bool FontAvailable(int font) { return GetStrokeFont(font) != nullptr; }

void ResetFonts() { loaded = FontState{}; }

std::string LastFontFile() { return loaded.lastFile; }

void SetFontDirectory(const std::string& dir) {
  settings.fontFolder = dir;
  ResetFonts();
}

std::string FontDirectory() { return SearchPath().front().string(); }

}  // namespace machine
