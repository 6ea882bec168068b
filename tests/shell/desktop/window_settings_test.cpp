// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The remembered window: where the file lives, what its text means, every
// bad file giving the defaults, and writing it whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "shell/desktop/window_settings.h"
#include "support/files.h"

namespace shell::desktop {

namespace {

namespace fs = std::filesystem;
using support::ReadFile;
using support::ScratchFolder;
using support::WriteFile;

session::EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

std::string Show(const devices::window::WindowSettings& s) {
  return std::string(s.fullscreen ? "full" : "window") + " " + std::to_string(s.scale);
}

TEST(WindowSettingsFile, LivesInTheXdgConfigFolder) {
  const struct {
    std::map<std::string, std::string> env;
    const char* path;
  } cases[] = {
      {{{"HOME", "/home/ann"}}, "/home/ann/.config/mozaikon/window.conf"},
      {{{"HOME", "/home/ann/"}}, "/home/ann/.config/mozaikon/window.conf"},
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}}, "/cfg/mozaikon/window.conf"},
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg//"}}, "/cfg/mozaikon/window.conf"},
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", ""}}, "/home/ann/.config/mozaikon/window.conf"},
      // A relative XDG_CONFIG_HOME is not to be used.
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}}, "/home/ann/.config/mozaikon/window.conf"},
      {{{"HOME", "/"}}, "/.config/mozaikon/window.conf"},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowSettingsPath(Env(c.env)), c.path) << c.path;
  // Without HOME, the account's own home folder.
  EXPECT_EQ(WindowSettingsPath(Env({})), session::HomeFolder(Env({})) + "/.config/mozaikon/window.conf");
}

TEST(WindowSettingsFile, TextGivesEachSettingOrItsDefault) {
  const struct {
    const char* text;
    const char* settings;
  } cases[] = {
      {"fullscreen=yes\nscale=2\n", "full 2"},
      {"fullscreen=no\nscale=3\n", "window 3"},
      {"scale=2", "window 2"},                       // no line end at the end
      {"fullscreen=yes\r\nscale=2\r\n", "full 2"},   // written on another system
      {"  fullscreen = yes \n\tscale\t=\t4\n", "full 4"},
      {"# a comment\n\nfullscreen=yes\n", "full 0"},
      {"scale=2\nscale=3\n", "window 3"},            // the last one counts
      {"colour=red\nscale=2\n", "window 2"},         // a key of a later version
      {"", "window 0"},
      {"fullscreen=maybe\nscale=2\n", "window 2"},
      {"fullscreen=YES\n", "window 0"},
      {"scale=0\n", "window 0"},
      {"scale=-2\n", "window 0"},
      {"scale=2x\n", "window 0"},
      {"scale=\n", "window 0"},
      {"scale=1000\n", "window 1000"},  // the largest a file may ask for
      {"scale=1001\n", "window 0"},
      {"scale=99999999999999999999\n", "window 0"},
      {"fullscreen=yes\nscale", "full 0"},           // cut short while written by hand
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "window 0"},
  };
  for (const auto& c : cases) {
    const std::string text(c.text, std::char_traits<char>::length(c.text));
    EXPECT_EQ(Show(ParseWindowSettings(text)), c.settings) << ::testing::PrintToString(text);
  }
  EXPECT_EQ(Show(ParseWindowSettings(std::string("fullscreen=yes\0scale=2\n", 23))), "window 0");
  for (const devices::window::WindowSettings s : {devices::window::WindowSettings{true, 3}, {false, 1}, {true, 0}})
    EXPECT_EQ(Show(ParseWindowSettings(FormatWindowSettings(s))), Show(s));
}

TEST(WindowSettingsFile, EveryBadFileGivesTheDefaults) {
  const fs::path dir = ScratchFolder();
  const struct {
    const char* name;
    // Puts the bad thing at the given path, whose parent folder already exists by then; the
    // "missing" case leaves the path empty.
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"missing", [](const fs::path&) {}},
      {"empty", [](const fs::path& p) { WriteFile(p, ""); }},
      {"garbage", [](const fs::path& p) { WriteFile(p, "\x01\x02\xff\xfe garbage ]]]\n==\n"); }},
      {"binary with NUL bytes", [](const fs::path& p) { WriteFile(p, std::string("\0\0scale=2\0", 10)); }},
      {"too large to be ours",
       [](const fs::path& p) { WriteFile(p, "fullscreen=yes\nscale=2\n" + std::string(100000, '#')); }},
      {"one byte more than 4096", [](const fs::path& p) { WriteFile(p, "scale=2\n" + std::string(4089, '#')); }},
      {"a folder in its place", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO in its place (must not wait for a writer)", [](const fs::path& p) { mkfifo(p.c_str(), 0600); }},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A numbered folder for each case, as what one case leaves at its path, such as a folder or a
    // FIFO, would be in the way of the next.
    const fs::path path = dir / std::to_string(++n) / "window.conf";
    fs::create_directories(path.parent_path());
    c.make(path);
    // A reader that waited on the FIFO, or read /dev/zero to its end, would hang here instead of
    // failing the expectation.
    EXPECT_EQ(Show(ReadWindowSettings(path)), "window 0") << c.name;
  }
  // "scale=2" and its line end are 8 bytes, so 4088 more make exactly 4096. The case above with
  // 4089 makes 4097 and gives the defaults, which pins the limit from both sides.
  WriteFile(dir / "largest", "scale=2\n" + std::string(4088, '#'));  // 4096 bytes: still ours
  EXPECT_EQ(Show(ReadWindowSettings(dir / "largest")), "window 2");
  WriteFile(dir / "plain", "x");
  // Here the parent of the path is a regular file, so the path cannot be opened at all.
  EXPECT_EQ(Show(ReadWindowSettings((dir / "plain" / "window.conf").string())), "window 0");
  EXPECT_EQ(Show(ReadWindowSettings("")), "window 0");
}

TEST(WindowSettingsFile, IsWrittenWholeAndReadBack) {
  const fs::path dir = ScratchFolder();
  const fs::path path = dir / "deeper" / "mozaikon" / "window.conf";  // folders made as needed
  std::string why;
  ASSERT_TRUE(WriteWindowSettings(path, {true, 2}, why)) << why;
  EXPECT_EQ(Show(ReadWindowSettings(path)), "full 2");
  // The mask keeps the nine permission bits and drops any others, such as a set-group-ID bit
  // inherited from the parent. The folder made for the file must be open to its owner alone.
  EXPECT_EQ((fs::status(path.parent_path()).permissions() & fs::perms::all), fs::perms::owner_all);
  // An old file, longer than the new one, is replaced whole.
  WriteFile(path, "fullscreen=yes\nscale=3\n# " + std::string(500, 'x') + "\n");
  ASSERT_TRUE(WriteWindowSettings(path, {false, 1}, why)) << why;
  // The whole text is compared, since leftovers of the longer file would sit in a comment line
  // that parsing might pass over.
  EXPECT_EQ(ReadFile(path), FormatWindowSettings({false, 1}));
  // Nothing is left beside it: the temporary file became the file.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(path.parent_path())) ++files;
  EXPECT_EQ(files, 1);
}

// Counts the entries directly in the folder, with links and subfolders counting as one each. A
// folder that does not exist makes the iterator throw.
int FilesIn(const fs::path& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

// A window.conf that is a symbolic link (a dotfile manager's) stays one:
// the settings go to the file it leads to, through any number of links.
TEST(WindowSettingsFile, ALinkIsWrittenThroughToItsTarget) {
  const fs::path dir = ScratchFolder();
  fs::create_directories(dir / "dotfiles");
  fs::create_directories(dir / "mozaikon");
  const struct {
    const char* name;
    // A target with a leading "@" is made absolute under dir. The others are stored as written,
    // and the system resolves them from the folder the link is in, hence the "../".
    std::vector<std::pair<std::string, std::string>> links;  // link -> target, relative to dir
    bool targetThere;
  } cases[] = {
      {"relative link", {{"mozaikon/window.conf", "../dotfiles/window.conf"}}, true},
      {"absolute link", {{"mozaikon/window.conf", "@dotfiles/window.conf"}}, true},
      {"link to a link", {{"mozaikon/window.conf", "../dotfiles/link"}, {"dotfiles/link", "window.conf"}}, true},
      {"link to no file yet", {{"mozaikon/window.conf", "../dotfiles/window.conf"}}, false},
  };
  for (const auto& c : cases) {
    // Both folders are emptied before each case. Removing a link removes the link itself, not what
    // it leads to.
    for (const fs::path sub : {"dotfiles", "mozaikon"})
      for (const auto& e : fs::directory_iterator(dir / sub)) fs::remove(e.path());
    if (c.targetThere) WriteFile(dir / "dotfiles" / "window.conf", "fullscreen=no\n");
    // The order of the links does not matter, because a symbolic link can be made before its
    // target exists.
    for (const auto& [link, target] : c.links)
      fs::create_symlink(target[0] == '@' ? (dir / target.substr(1)).string() : target, dir / link);
    std::string why;
    ASSERT_TRUE(WriteWindowSettings(dir / "mozaikon" / "window.conf", {true, 3}, why)) << c.name << ": " << why;
    // Renaming a new file onto the link's own path would put a plain file in its place, and this
    // check would fail.
    for (const auto& [link, target] : c.links) EXPECT_TRUE(fs::is_symlink(dir / link)) << c.name << ": " << link;
    EXPECT_EQ(ReadFile(dir / "dotfiles" / "window.conf"), FormatWindowSettings({true, 3})) << c.name;
    // The first link is in the other folder, so this one holds the settings file and the remaining
    // links: 1 for a single link, 2 for the link to a link. A forgotten temporary file would add
    // one.
    EXPECT_EQ(FilesIn(dir / "dotfiles"), static_cast<int>(c.links.size())) << c.name << ": a file left beside";
    EXPECT_EQ(FilesIn(dir / "mozaikon"), 1) << c.name;
  }
  // Links in a circle lead to no file: nothing is written, and the links stay.
  fs::remove(dir / "mozaikon" / "window.conf");
  fs::create_symlink("loop", dir / "mozaikon" / "window.conf");
  fs::create_symlink("window.conf", dir / "mozaikon" / "loop");
  std::string why;
  EXPECT_FALSE(WriteWindowSettings(dir / "mozaikon" / "window.conf", {true, 3}, why));
  // This is the system's text for ELOOP, so the reason passes on the system's own error.
  EXPECT_NE(why.find("Too many levels of symbolic links"), std::string::npos) << why;
  EXPECT_TRUE(fs::is_symlink(dir / "mozaikon" / "window.conf"));
  // Just the two links: the refused write left no temporary file either.
  EXPECT_EQ(FilesIn(dir / "mozaikon"), 2);
}

// Only a regular file is replaced: a FIFO or a folder named window.conf,
// or at the end of its link, stays as it is, and nothing is left beside it.
TEST(WindowSettingsFile, WhatIsNoRegularFileIsLeftAsItIs) {
  const fs::path dir = ScratchFolder();
  const fs::path conf = dir / "mozaikon" / "window.conf";
  const struct {
    const char* name;
    std::function<void()> make;
    fs::path left;  // what must still be there, of its kind
  } cases[] = {
      {"a FIFO", [&] { mkfifo(conf.c_str(), 0600); }, conf},
      {"a link to a FIFO",
       [&] {
         mkfifo((dir / "elsewhere" / "fifo").c_str(), 0600);
         fs::create_symlink("../elsewhere/fifo", conf);
       },
       dir / "elsewhere" / "fifo"},
      {"a folder", [&] { fs::create_directory(conf); }, conf},
      {"a link to a folder",
       [&] {
         fs::create_directory(dir / "elsewhere" / "folder");
         fs::create_symlink(dir / "elsewhere" / "folder", conf);
       },
       dir / "elsewhere" / "folder"},
  };
  for (const auto& c : cases) {
    for (const fs::path sub : {"mozaikon", "elsewhere"}) {
      fs::remove_all(dir / sub);
      fs::create_directories(dir / sub);
    }
    c.make();
    const auto kind = fs::status(c.left).type();
    std::string why;
    EXPECT_FALSE(WriteWindowSettings(conf, {true, 2}, why)) << c.name;
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << c.name << ": " << why;
    EXPECT_EQ(fs::status(c.left).type(), kind) << c.name;
    EXPECT_EQ(FilesIn(dir / "mozaikon"), 1) << c.name << ": a file left beside";
  }
  fs::remove_all(dir);
}

// A configuration path too long to write (a name over 255 characters, or
// a path over 4095) is refused before any folder is made.
TEST(WindowSettingsFile, APathTooLongMakesNoFolder) {
  const fs::path dir = ScratchFolder();
  std::string deep = dir.string();
  while (deep.size() < 6000) deep += "/folder";
  // Its folder would fit, but not the temporary file's name beside it.
  std::string nearly = dir.string();
  while (nearly.size() < 4000) nearly += "/folder";
  nearly += "/" + std::string(4080 - nearly.size() - 1, 'n');
  for (const std::string& config : {deep, dir.string() + "/" + std::string(300, 'n'), nearly}) {
    std::string why;
    EXPECT_FALSE(WriteWindowSettings(config + "/mozaikon/window.conf", {true, 2}, why));
    EXPECT_NE(why.find("too long"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_empty(dir)) << config.size() << " characters";
  }
  std::string why;
  EXPECT_FALSE(session::MakeFolders(deep, 0700, why));
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// A write that fails half way (a file size limit stands in for a full
// disk, in a child process) leaves the old file as it was and no temporary
// file beside it.
TEST(WindowSettingsFile, AFailedWriteLeavesTheOldFileAlone) {
  const fs::path dir = ScratchFolder();
  fs::create_directories(dir / "mozaikon");
  WriteFile(dir / "mozaikon" / "window.conf", "scale=2\n");
  EXPECT_EQ(support::ExitUnderFileSizeLimit(10, [&] {
              std::string why;
              const bool failed = !WriteWindowSettings(dir / "mozaikon" / "window.conf", {true, 3}, why) &&
                                  why.find("File too large") != std::string::npos;
              return failed ? 0 : 1;
            }),
            0);
  EXPECT_EQ(ReadFile(dir / "mozaikon" / "window.conf"), "scale=2\n");
  EXPECT_EQ(FilesIn(dir / "mozaikon"), 1) << "a temporary file left beside";
  fs::remove_all(dir);
}

TEST(WindowSettingsFile, AFolderItCannotWriteCostsOnlyTheSettings) {
  const fs::path dir = ScratchFolder();
  WriteFile(dir / "mozaikon", "a file where the folder should be");
  std::string why;
  EXPECT_FALSE(WriteWindowSettings(dir / "mozaikon" / "window.conf", {true, 2}, why));
  EXPECT_NE(why.find("mozaikon"), std::string::npos) << why;
  EXPECT_EQ(ReadFile(dir / "mozaikon"), "a file where the folder should be");
  // A folder in the file's own place: the rename fails, and no temporary file is left.
  fs::create_directories(dir / "b" / "window.conf" / "inside");
  // Emptied so that the check below sees the reason of the second failure, not what the first one
  // left.
  why.clear();
  EXPECT_FALSE(WriteWindowSettings(dir / "b" / "window.conf", {true, 2}, why));
  EXPECT_FALSE(why.empty());
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "b")) ++files;
  // The one entry is the folder window.conf itself.
  EXPECT_EQ(files, 1);
}

}  // namespace

}  // namespace shell::desktop
