// Finding and loading the stroke font files: fonts/ beside the executable,
// then the installed data folder (relative to the executable, so a moved
// prefix works, then the configured prefix). Never the current directory.
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "platform/font_files.h"
#include "platform/text.h"

#ifndef MOZ_FONT_SUBDIR
#define MOZ_FONT_SUBDIR "share/games/mozaikon/fonts"
#endif
#ifndef MOZ_INSTALL_PREFIX
#define MOZ_INSTALL_PREFIX "/usr/local"
#endif

namespace gfx::text {

namespace {

constexpr std::array<std::string_view, 11> kStems = {
    "", "TRIP", "LITT", "SANS", "GOTH", "SCRI", "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};
constexpr std::streamsize kMaxFileBytes = 1 << 20;  // real fonts are a few kB

std::string overrideDir;
std::string lastFile = "TRIP.CHR";
// Per font: not tried yet, or the loaded font (null when it cannot be had).
std::array<std::optional<std::unique_ptr<StrokeFont>>, 11> cache;

std::string ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

std::vector<std::filesystem::path> SearchPath() {
  if (!overrideDir.empty()) return {overrideDir};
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
std::filesystem::path FindFile(const std::string& name) {
  for (const auto& dir : SearchPath()) {
    std::error_code ec;
    const auto p = dir / name;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

std::unique_ptr<StrokeFont> Load(int font) {
  const auto path = FindFile(lastFile);
  if (path.empty()) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::string data(static_cast<std::size_t>(kMaxFileBytes) + 1, '\0');
  in.read(data.data(), kMaxFileBytes + 1);
  const auto got = in.gcount();
  if (got > kMaxFileBytes) return nullptr;  // far too big to be a font
  data.resize(static_cast<std::size_t>(got));
  auto f = std::make_unique<StrokeFont>();
  if (!ParseStrokeFont(data, kStems[font], *f)) return nullptr;
  return f;
}

}  // namespace

std::string_view FontStem(int font) {
  return font >= 1 && font <= 10 ? kStems[font] : std::string_view{};
}

const StrokeFont* GetStrokeFont(int font) {
  if (font < 1 || font > 10) return nullptr;
  lastFile = std::string(kStems[font]) + ".CHR";
  auto& slot = cache[font];
  if (!slot) slot = Load(font);
  return slot->get();
}

bool FontAvailable(int font) { return GetStrokeFont(font) != nullptr; }

void ResetFonts() {
  for (auto& slot : cache) slot.reset();
}

std::string LastFontFile() { return lastFile; }

void SetFontDirectory(const std::string& dir) {
  overrideDir = dir;
  ResetFonts();
}

std::string FontDirectory() { return SearchPath().front().string(); }

}  // namespace gfx::text
