// The command line: each option as a table of arguments and what they ask
// for, the refusals with the reason they give, and the texts around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/desktop/options.h"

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

}  // namespace
