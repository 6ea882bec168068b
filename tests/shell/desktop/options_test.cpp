// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The command line: each option as a table of arguments and what they ask
// for, the refusals with the reason they give, and the texts around them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "shell/desktop/options.h"
#include "support/files.h"

namespace shell::desktop {

namespace {

ParsedCommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "mozaikon");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The options as one short text, for the table: h v F W sN rFILE f pFILE.
std::string Show(const CommandLine& o) {
  std::string s;
  if (o.help) s += "h ";
  if (o.version) s += "v ";
  if (o.fullscreen) s += *o.fullscreen ? "F " : "W ";
  if (o.scale) s += "s" + std::to_string(*o.scale) + " ";
  if (!o.recordFile.empty()) s += "r" + o.recordFile + " ";
  if (o.force) s += "f ";
  if (!o.playFile.empty()) s += "p" + o.playFile + " ";
  return s;
}

TEST(CommandLine, EachOptionAsksForItsOwn) {
  const struct {
    std::vector<std::string> args;
    const char* options;
  } cases[] = {
      {{}, ""},
      {{"--help"}, "h "},
      {{"--version"}, "v "},
      {{"--fullscreen"}, "F "},
      {{"--window"}, "W "},
      {{"--fullscreen", "--window"}, "W "},  // the last one given counts
      {{"--window", "--fullscreen"}, "F "},
      {{"--scale", "3"}, "s3 "},
      {{"--scale=2"}, "s2 "},
      {{"--scale", "1"}, "s1 "},
      {{"--scale", "40"}, "s40 "},  // too large for a screen: the window shrinks it, not the parser
      {{"--scale", "2", "--scale", "4"}, "s4 "},
      {{"--record", "game.txt"}, "rgame.txt "},
      {{"--record=a b.txt", "--force"}, "ra b.txt f "},
      {{"--play", "game.txt"}, "pgame.txt "},
      {{"--full", "--sc", "2"}, "F s2 "},  // unambiguous abbreviations
      {{"--window", "--scale", "2", "--help", "--version"}, "h v W s2 "},
      {{"--play", "--window"}, "p--window "},  // a value may look like an option
  };
  for (const auto& c : cases) {
    const ParsedCommandLine p = Parse(c.args);
    EXPECT_EQ(p.error, "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(Show(p.options), c.options) << ::testing::PrintToString(c.args);
  }
}

TEST(CommandLine, RefusesWhatItDoesNotKnowWithTheReason) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-h"}, "unknown option '-h'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"--f"}, "ambiguous option '--f' (--fullscreen, --force)"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--win=1"}, "--window takes no value"},
      {{"--scale"}, "--scale takes a value"},
      {{"--record"}, "--record takes a value"},
      {{"--scale", "0"}, "--scale takes a whole number of 1 or more, not '0'"},
      {{"--scale", "-2"}, "--scale takes a whole number of 1 or more, not '-2'"},
      {{"--scale", "+2"}, "--scale takes a whole number of 1 or more, not '+2'"},
      {{"--scale", "2.5"}, "--scale takes a whole number of 1 or more, not '2.5'"},
      {{"--scale", "2x"}, "--scale takes a whole number of 1 or more, not '2x'"},
      {{"--scale", " 2"}, "--scale takes a whole number of 1 or more, not ' 2'"},
      {{"--scale="}, "--scale takes a whole number of 1 or more, not ''"},
      {{"--scale", "99999999999999999999"},
       "--scale takes a whole number of 1 or more, not '99999999999999999999'"},
      {{"--record="}, "--record takes a file name"},
      {{"--play", ""}, "--play takes a file name"},
      {{"game.txt"}, "unexpected argument 'game.txt'"},
      {{"--window", "--", "--help"}, "unexpected argument '--help'"},
      {{"--record", "a", "--play", "b"}, "--record and --play do not go together"},
      {{"--force"}, "--force goes with --record"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},  // refused even with --help
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.args).error, c.error) << ::testing::PrintToString(c.args);
}

TEST(CommandLine, ParsesAfreshEachTime) {
  EXPECT_EQ(Parse({"--bogus"}).error, "unknown option '--bogus'");
  EXPECT_EQ(Show(Parse({"--scale", "2"}).options), "s2 ");
  EXPECT_EQ(Show(Parse({"--window"}).options), "W ");
}

TEST(CommandLine, TextsNameEveryOptionAndTheUsageIsOneLine) {
  const std::string help = HelpText();
  for (const char* option : {"--fullscreen", "--window", "--scale N", "--record FILE", "--force", "--play FILE",
                             "--help", "--version"})
    EXPECT_NE(help.find(std::string("  ") + option), std::string::npos) << option;
  for (const char* text : {"record the session into FILE", "replace an existing recording",
                           "show a recording in the window", "window.conf"})
    EXPECT_NE(help.find(text), std::string::npos) << text;
  EXPECT_EQ(help.rfind("Usage: mozaikon ", 0), 0u);
  const std::string line = UsageErrorLine("unknown option '--bogus'");
  EXPECT_EQ(line.rfind("mozaikon: unknown option '--bogus'; usage: mozaikon [--fullscreen | --window]", 0), 0u);
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(VersionText(), "mozaikon " MOZ_VERSION "\n");
}

// --- the man page and the desktop page of docs/ against the table ----------

// "--name VALUE" as the lists write an option.
std::string Spelled(const OptionInfo& k) { return std::string("--") + k.name + (*k.value ? std::string(" ") + k.value : ""); }

// The help as a sentence: its capital and its full stop.
std::string Sentence(const OptionInfo& k) {
  std::string s = k.help;
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s + ".";
}

// The words a man page's lines show, as far as this page's markup goes:
// font macros (.B, .I and the alternating .BR, .IR, .RB, ...), quoted
// arguments and the escapes for a minus, a blank and a times sign.
std::string ManText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    std::string shown;
    if (line.rfind('.', 0) == 0) {
      const std::size_t blank = line.find(' ');
      const std::string macro = line.substr(1, blank == std::string::npos ? blank : blank - 1);
      std::vector<std::string> args;
      for (std::size_t i = blank; i != std::string::npos && i < line.size();) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i == line.size()) break;
        const bool quoted = line[i] == '"';
        const std::size_t end = quoted ? line.find('"', i + 1) : line.find(' ', i);
        args.push_back(line.substr(i + quoted, (end == std::string::npos ? line.size() : end) - i - quoted));
        i = end == std::string::npos ? end : end + quoted;
      }
      const bool alternating = macro.size() == 2;
      for (const std::string& a : args) shown += (shown.empty() || alternating ? "" : " ") + a;
    } else {
      shown = line;
    }
    for (const auto& [escape, plain] : {std::pair{"\\-", "-"}, {"\\~", " "}, {"\\(mu", "\u00d7"}})
      for (std::size_t at; (at = shown.find(escape)) != std::string::npos;) shown.replace(at, std::strlen(escape), plain);
    out += (out.empty() || shown.empty() ? "" : " ") + shown;
  }
  return out;
}

// The lines of one section of the man page (".SH NAME" to the next).
std::vector<std::string> ManSection(const std::string& page, const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".SH ", 0) == 0) inside = line == ".SH " + name;
    else if (inside) lines.push_back(line);
  }
  return lines;
}

// The man page's options, as "--name VALUE: what the entry says".
std::vector<std::string> ManOptions(const std::string& page) {
  std::vector<std::string> entries;
  std::vector<std::string> body;
  std::string tag;
  const auto flush = [&] {
    if (!tag.empty()) entries.push_back(ManText({tag}) + ": " + ManText(body));
    body.clear();
  };
  bool tagNext = false;
  for (const std::string& line : ManSection(page, "OPTIONS")) {
    if (line == ".TP") {
      flush();
      tagNext = true;
    } else if (tagNext) {
      tag = line;
      tagNext = false;
    } else {
      body.push_back(line);
    }
  }
  flush();
  return entries;
}

TEST(CommandLine, TheManPageListsTheTablesOptions) {
  const std::string page = support::ReadFile(MOZ_SOURCE_DIR "/data/mozaikon.6");
  ASSERT_FALSE(page.empty());
  const std::vector<std::string> entries = ManOptions(page);
  ASSERT_EQ(entries.size(), Options().size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const OptionInfo& k = Options()[i];
    // The entry opens with the table's help; a few words more may follow.
    EXPECT_EQ(entries[i].substr(0, Spelled(k).size() + 2 + Sentence(k).size()), Spelled(k) + ": " + Sentence(k));
  }
  // The synopsis: its forms, one a line.
  std::vector<std::string> forms(1);
  for (const std::string& line : ManSection(page, "SYNOPSIS")) {
    if (line == ".br") forms.emplace_back();
    else forms.back() += (forms.back().empty() ? "" : " ") + ManText({line});
  }
  EXPECT_EQ(forms, SynopsisForms());
}

TEST(CommandLine, TheDesktopPageListsTheTablesOptions) {
  const std::string page = support::ReadFile(MOZ_SOURCE_DIR "/docs/desktop.md");
  const std::size_t from = page.find("## Command line\n");
  ASSERT_NE(from, std::string::npos);
  std::istringstream in(page.substr(from, page.find("\n## ", from + 1) - from));
  std::vector<std::string> rows, block;
  bool inBlock = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) inBlock = !inBlock;
    else if (inBlock) block.push_back(line);
    else if (line.rfind("| `--", 0) == 0) rows.push_back(line);
  }
  std::vector<std::string> table;
  for (const OptionInfo& k : Options()) table.push_back("| `" + Spelled(k) + "` | " + k.help + " |");
  EXPECT_EQ(rows, table);
  EXPECT_EQ(block, SynopsisForms());
}

}  // namespace

}  // namespace shell::desktop
