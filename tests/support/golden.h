// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Test support: the README's pictures in docs/screens are the golden
// pictures. Their list names the key script and the time of day that make
// each of them; each picture is read by its name.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/pictures.h"

namespace support {

inline std::string ScreensDir() { return MOZ_SOURCE_DIR "/docs/screens"; }

// One line of docs/screens/screens.list.
struct ScreenRun {
  std::string script;     // a key script in docs/screens
  std::string timeOfDay;  // HH:MM[:SS[.mmm]] at virtual time 0
  std::vector<std::string> pictures;  // the marks it names, NAME.png each
};

inline std::vector<ScreenRun> ReadScreenList() {
  std::ifstream in(ScreensDir() + "/screens.list");
  EXPECT_TRUE(in) << "cannot read " << ScreensDir() << "/screens.list";
  std::vector<ScreenRun> runs;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    ScreenRun run;
    words >> run.script >> run.timeOfDay;
    for (std::string name; words >> name;) run.pictures.push_back(name);
    runs.push_back(run);
  }
  return runs;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The committed picture NAME.png (read once); a test failure and an empty
// picture when it cannot be read.
inline const Picture& GoldenPicture(const std::string& name) {
  static std::map<std::string, Picture> read;
  auto found = read.find(name);
  if (found == read.end()) {
    std::string why;
    found = read.emplace(name, ReadPicture(ScreensDir() + "/" + name + ".png", why)).first;
    EXPECT_EQ(why, "") << "the golden picture " << name;
  }
  return found->second;
}

}  // namespace support
