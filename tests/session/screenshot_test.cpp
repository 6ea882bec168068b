// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Screenshots: the pictures folder as the XDG user directories name it,
// the file names, and the picture itself, exactly the canvas in its palette,
// never replacing a file and leaving nothing behind when it fails.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "machine/graphics.h"
#include "session/png.h"
#include "session/screenshot.h"
#include "session/user_folders.h"
#include "devices/script/device_script.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using support::ReadFile;
using support::ScratchFolder;
using support::WriteFile;

session::EnvLookup Env(const std::map<std::string, std::string>& vars) {
  return [vars](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

// What xdg-user-dir itself says for this environment, or "" without it.
std::string XdgUserDir(const std::map<std::string, std::string>& vars) {
  std::string command = "env -i";
  for (const auto& [k, v] : vars) command += " " + k + "='" + v + "'";
  command += " xdg-user-dir PICTURES 2>/dev/null";
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return "";
  char buf[4096];
  std::string out;
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  if (pclose(p) != 0) return "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '/')) out.pop_back();
  return out;
}

TEST(PicturesFolder, IsTheOneXdgUserDirNamesElsePicturesInTheHome) {
  const fs::path home = ScratchFolder();
  const std::string h = home.string();
  fs::create_directories(home / ".config");
  const struct {
    const char* dirs;  // user-dirs.dirs, null for none
    std::map<std::string, std::string> extra;
    std::string folder;
  } cases[] = {
      {nullptr, {}, h + "/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {}, h + "/Bilder"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/My Pictures\"\n",
       {}, h + "/My Pictures"},
      {"XDG_PICTURES_DIR=\"/srv/shots\"\n", {}, "/srv/shots"},
      {"XDG_PICTURES_DIR=\"$HOME/a \\\"quoted\\\" name\"\n", {}, h + "/a \"quoted\" name"},
      {"XDG_PICTURES_DIR=\"$HOME/one\"\nXDG_PICTURES_DIR=\"$HOME/two\"\n", {}, h + "/two"},
      {"XDG_PICTURES_DIR=\"${HOME}/Fotos\"\n", {}, h + "/Fotos"},
      {"XDG_PICTURES_DIR=$HOME/Bare\n", {}, h + "/Bare"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", {}, h},  // switched off: the home itself
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", {{"XDG_PICTURES_DIR", "/from/env"}}, "/from/env"},
      {"XDG_PICTURES_DIR=\"/from/file\"\n", {{"XDG_PICTURES_DIR", "/from/env"}}, "/from/file"},
  };
  for (const auto& c : cases) {
    fs::remove(home / ".config" / "user-dirs.dirs");
    if (c.dirs != nullptr) WriteFile(home / ".config" / "user-dirs.dirs", c.dirs);
    std::map<std::string, std::string> vars = c.extra;
    vars["HOME"] = h;
    EXPECT_EQ(session::PicturesFolder(Env(vars)), c.folder) << (c.dirs ? c.dirs : "no file");
    // Where a folder is named, the program agrees with xdg-user-dir.
    if (c.dirs != nullptr || !c.extra.empty()) {
      const std::string tool = XdgUserDir(vars);
      if (!tool.empty()) {
        EXPECT_EQ(tool, c.folder) << "xdg-user-dir, for " << (c.dirs ? c.dirs : "no file");
      }
    }
  }
  // An empty value in the file names nothing: the variable of that name counts.
  WriteFile(home / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"\"\n");
  EXPECT_EQ(session::PicturesFolder(Env({{"HOME", h}, {"XDG_PICTURES_DIR", "/from/env"}})), "/from/env");
  // The file is found through XDG_CONFIG_HOME too.
  fs::create_directories(home / "cfg");
  WriteFile(home / "cfg" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Elsewhere\"\n");
  EXPECT_EQ(session::PicturesFolder(Env({{"HOME", h}, {"XDG_CONFIG_HOME", h + "/cfg"}})), h + "/Elsewhere");
}

// A relative value, or one with a control character (a NUL would cut the
// name short, an escape would play tricks in the message), is no folder the
// player meant: the pictures go to ~/Pictures.
TEST(PicturesFolder, ARelativeOrControlCharacterValueFallsBackToPicturesInTheHome) {
  const fs::path home = ScratchFolder();
  const std::string h = home.string();
  fs::create_directories(home / ".config");
  using namespace std::string_literals;
  const struct {
    std::string dirs;  // user-dirs.dirs, "" for none
    std::string env;   // XDG_PICTURES_DIR, "" for unset
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bil\0der\"\n"s, ""},
      {"XDG_PICTURES_DIR=\"$HOME/\x1b[31mred\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME/tab\there\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME/line\rend\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME/rubout\x7f\"\n", ""},
      {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
      {"XDG_PICTURES_DIR=Shots/Today\n", ""},
      {"XDG_PICTURES_DIR=\"$HOMEPAGE/Pictures\"\n", ""},  // another variable: no home in it
      {"", "shots"},
      {"", "/tmp/two\nlines"},
      {"", "/tmp/\x1b]0;title\x07"},
  };
  for (const auto& c : cases) {
    fs::remove(home / ".config" / "user-dirs.dirs");
    if (!c.dirs.empty()) WriteFile(home / ".config" / "user-dirs.dirs", c.dirs);
    std::map<std::string, std::string> vars{{"HOME", h}};
    if (!c.env.empty()) vars["XDG_PICTURES_DIR"] = c.env;
    EXPECT_EQ(session::PicturesFolder(Env(vars)), h + "/Pictures") << ::testing::PrintToString(c.dirs + c.env);
  }
  // With the root as the home, the folders are still the root's own.
  EXPECT_EQ(session::ConfigFolder(Env({{"HOME", "/"}})), "/.config");
  EXPECT_EQ(session::PicturesFolder(Env({{"HOME", "/"}})), "/Pictures");
}

TEST(Screenshot, NamesCarryTheLocalTimeAndACountWithinOneSecond) {
  std::tm t{};
  t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 3, t.tm_hour = 7, t.tm_min = 5, t.tm_sec = 9;
  EXPECT_EQ(session::ScreenshotName(t, 1), "mozaikon-20261203-070509.png");
  EXPECT_EQ(session::ScreenshotName(t, 2), "mozaikon-20261203-070509-2.png");
  EXPECT_EQ(session::ScreenshotName(t, 13), "mozaikon-20261203-070509-13.png");
}

std::vector<std::uint8_t> TestCanvas() {
  std::vector<std::uint8_t> px(machine::kWidth * machine::kHeight);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16 | 0x30);
  return px;
}

TEST(Screenshot, SavesTheCanvasExactlyAtItsOwnSizeAndNeverReplacesAFile) {
  const fs::path dir = ScratchFolder() / "made" / "if missing";
  std::tm t{};
  t.tm_year = 2026 - 1900, t.tm_mon = 0, t.tm_mday = 31, t.tm_hour = 23, t.tm_min = 59, t.tm_sec = 58;
  const std::vector<std::uint8_t> canvas = TestCanvas();
  std::string why;
  const std::string first = session::SavePicture(dir, t, canvas.data(), machine::kPalette, why);
  ASSERT_EQ(first, (dir / "mozaikon-20260131-235958.png").string()) << why;
  const support::RgbPicture pic = support::ReadPngRgb(first);
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 480);
  EXPECT_TRUE(pic.rgb == support::PaletteRgb(canvas.data(), canvas.size(), machine::kPalette));
  // A 4-bit palette picture: every pixel one of the 16 colours by construction.
  const std::string bytes = ReadFile(first);
  ASSERT_GT(bytes.size(), 26u);
  EXPECT_EQ(bytes[24], 4);  // bit depth
  EXPECT_EQ(bytes[25], 3);  // colour type: palette

  WriteFile(dir / "mozaikon-20260131-235958-2.png", "someone else's");
  EXPECT_EQ(session::SavePicture(dir, t, canvas.data(), machine::kPalette, why), (dir / "mozaikon-20260131-235958-3.png").string());
  EXPECT_EQ(session::SavePicture(dir, t, canvas.data(), machine::kPalette, why), (dir / "mozaikon-20260131-235958-4.png").string());
  EXPECT_EQ(ReadFile(dir / "mozaikon-20260131-235958-2.png"), "someone else's");
  EXPECT_EQ(support::ReadPngRgb(first).rgb, pic.rgb);
}

// A canvas of runs as screens have them, with the lengths a scaled run
// must be split at (130 pixels at scale 2, 97 at scale 8: 258 and 1 more
// bytes), black ones beside each row's filter byte, blocks of equal rows
// (at scale 3, the 31 rows of the first are copies of 258 and 2 more
// bytes), and black rows to the bottom.
std::vector<std::uint8_t> RunsCanvas() {
  constexpr int kRuns[] = {1, 2, 3, 4, 33, 97, 129, 130, 131, 260};
  std::vector<std::uint8_t> px(machine::kWidth * machine::kHeight);
  for (int y = 0; y < 300; ++y) {
    const int row = y < 100 ? y : y < 131 ? 100 : 101;
    for (int x = 0, i = row, colour = row % 3 == 0 ? 0 : row % 16; x < machine::kWidth; colour = (colour + 5) % 16)
      for (int k = 0; k < kRuns[i++ % 10] && x < machine::kWidth; ++k, ++x)
        px[y * machine::kWidth + x] = static_cast<std::uint8_t>(colour | 0x30);
  }
  return px;
}

// The picture's pixel data: its IDAT chunks' zlib stream inflated, which
// checks the stream's end and its checksum too. Empty when it is damaged
// or holds more than `size` bytes.
std::string InflatedPixels(const std::string& png, std::size_t size) {
  std::string stream;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(png[at]) << 24 |
                                                        static_cast<unsigned char>(png[at + 1]) << 16 |
                                                        static_cast<unsigned char>(png[at + 2]) << 8 |
                                                        static_cast<unsigned char>(png[at + 3]));
    if (png.compare(at + 4, 4, "IDAT") == 0) stream += png.substr(at + 8, length);
    at += 12 + length;
  }
  std::string out(size + 1, '\0');
  uLongf got = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &got, reinterpret_cast<const Bytef*>(stream.data()),
                 stream.size()) != Z_OK)
    return "";
  out.resize(got);
  return out;
}

// The replay tool's scaled frames: every canvas pixel a whole square of its
// palette colour, in an 8-bit palette picture, up to the largest scale.
TEST(CanvasPng, ScaledIsAnEightBitPaletteOfWholeSquares) {
  for (const auto& [name, canvas, scale] : {std::tuple{"mixed", TestCanvas(), 2}, {"mixed", TestCanvas(), 3},
                                            {"runs", RunsCanvas(), 2}, {"runs", RunsCanvas(), 3},
                                            {"runs", RunsCanvas(), 8}}) {
    SCOPED_TRACE(name);
    const fs::path path = ScratchFolder() / ("scaled-" + std::to_string(scale) + ".png");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(session::WriteCanvasPng(f, canvas.data(), machine::kPalette, scale));
    std::fclose(f);
    const support::RgbPicture pic = support::ReadPngRgb(path);
    ASSERT_EQ(pic.width, 640 * scale);
    ASSERT_EQ(pic.height, 480 * scale);
    int wrong = 0;
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) {
        const std::uint32_t want = machine::kPalette[canvas[(y / scale) * 640 + x / scale] & 15];
        const std::uint8_t* got = &pic.rgb[(static_cast<std::size_t>(y) * pic.width + x) * 3];
        wrong += (std::uint32_t{got[0]} << 16 | got[1] << 8 | got[2]) != want;
      }
    EXPECT_EQ(wrong, 0) << "scale " << scale;
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 3) << "colour type: palette";
    // Each row its filter byte (none) and its pixels, and not a byte more.
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(pic.width);
    const std::string rows = InflatedPixels(bytes, rowBytes * pic.height);
    ASSERT_EQ(rows.size(), rowBytes * pic.height) << "scale " << scale;
    for (int y = 0; y < pic.height; ++y) EXPECT_EQ(rows[y * rowBytes], 0) << "row " << y;
  }
}

TEST(Screenshot, TheThousandthPictureOfOneSecondIsTheLast) {
  const fs::path dir = ScratchFolder();
  std::tm t{};
  t.tm_year = 2026 - 1900, t.tm_mday = 1;
  for (int n = 1; n <= 999; ++n) WriteFile(dir / session::ScreenshotName(t, n), "");
  const std::vector<std::uint8_t> canvas = TestCanvas();
  std::string why;
  EXPECT_EQ(session::SavePicture(dir, t, canvas.data(), machine::kPalette, why), (dir / "mozaikon-20260101-000000-1000.png").string())
      << why;
  EXPECT_EQ(session::SavePicture(dir, t, canvas.data(), machine::kPalette, why), "");
  EXPECT_EQ(why, dir.string() + ": 1000 pictures of this second are there already");
}

TEST(Screenshot, AFailedSaveSaysWhyAndLeavesNothing) {
  const fs::path root = ScratchFolder();
  const std::vector<std::uint8_t> canvas = TestCanvas();
  std::tm t{};
  std::string why;
  WriteFile(root / "Pictures", "a file where the folder should be");
  EXPECT_EQ(session::SavePicture(root / "Pictures", t, canvas.data(), machine::kPalette, why), "");
  EXPECT_NE(why.find("Pictures"), std::string::npos) << why;
  EXPECT_EQ(ReadFile(root / "Pictures"), "a file where the folder should be");
  // Below it: the first folder that cannot be made is named, with its reason.
  EXPECT_EQ(session::SavePicture(root / "Pictures" / "a" / "b", t, canvas.data(), machine::kPalette, why), "");
  EXPECT_EQ(why, (root / "Pictures" / "a").string() + ": Not a directory");

  // The disk fills half way through: the part written is taken away again.
  // (A file size limit stands in for the full disk.)
  const fs::path dir = root / "shots";
  fs::create_directories(dir);
  why.clear();
  std::string saved;
  {
    const support::FileSizeLimit limit(300);
    saved = session::SavePicture(dir, t, canvas.data(), machine::kPalette, why);
  }
  EXPECT_EQ(saved, "");
  EXPECT_NE(why.find("File too large"), std::string::npos) << why;
  EXPECT_TRUE(fs::is_empty(dir));
}

// A home folder whose name holds an escape sequence and a line end: the
// line that says where the picture went shows them escaped.
TEST(Screenshot, TheSavedLineShowsControlCharactersEscaped) {
  const fs::path root = ScratchFolder();
  const std::string home = (root / "\x1b[2Jhome\nx").string();
  std::map<std::string, std::string> saved;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"})
    if (const char* v = std::getenv(name)) saved[name] = v;
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_PICTURES_DIR");
  devices::script::Reset();
  const std::vector<std::uint8_t> canvas = TestCanvas();
  session::SaveScreenshot(canvas.data(), machine::kPalette);
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"})
    if (saved.count(name)) setenv(name, saved[name].c_str(), 1); else unsetenv(name);
  const std::string said = devices::script::ErrorText();
  EXPECT_TRUE(said.starts_with("mozaikon: screenshot saved as " + (root / "\\x1b[2Jhome\\x0ax").string() + "/Pictures/mozaikon-"))
      << said;
  EXPECT_EQ(said.find('\x1b'), std::string::npos);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  fs::remove_all(root);
}

}  // namespace
