// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The desktop program's command line: one table of its options, from which
// come the parser (it touches nothing: main acts on its result), the
// synopsis, --help and the one-line usage; docs/desktop.md and the man page list
// the same options, and a test holds them to the table.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace shell::desktop {

// What the command line asks for. Unset fields leave the remembered window
// (or the defaults) as they are.
struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<bool> fullscreen;  // --fullscreen (true) or --window (false); the last one given counts
  std::optional<int> scale;        // --scale N: the window's whole factor, 1 or more
  std::string recordFile;          // --record FILE: record the session into FILE
  bool force = false;              // --force: the recording may replace an existing file
  std::string playFile;            // --play FILE: show a recording in the window
};

// One option: its long name, the name of its value (empty when it takes
// none), its help (one sentence, without its capital and full stop), where
// it stands in the synopsis, and what it asks for.
struct OptionInfo {
  enum class Place {
    kOpens,   // opens a bracket of its own: "[--scale N]"
    kOr,      // an alternative to the option before it: "[--fullscreen | --window]"
    kInside,  // a bracket inside the one before it: "[--record FILE [--force]]"
    kAlone,   // given alone, the game not run: "mozaikon --help"
  };
  const char* name;
  const char* value;
  const char* help;
  Place place;
  // Sets what the option asks for from its value ("" without one); returns
  // "" or, for a value it refuses, what it takes instead ("a file name").
  std::string (*apply)(CommandLine& options, const char* value);
};

// Every option, in the order they are listed.
std::span<const OptionInfo> Options();

// The synopsis on one line, for the usage: "mozaikon [--fullscreen | ...]
// [--help] [--version]".
std::string SynopsisLine();

// The synopsis as its forms, one a line: the game's options, then the
// options given alone ("mozaikon --help | --version").
std::vector<std::string> SynopsisForms();

struct ParsedCommandLine {
  CommandLine options;
  std::string error;  // why the command line is refused; empty when it is fine
};

// Reads the arguments (argv[0] is the program's name) with getopt_long. Long
// options may be shortened while they stay unambiguous, and take their value
// as "--scale 3" or "--scale=3".
ParsedCommandLine ParseCommandLine(int argc, char* const* argv);

// The text --help prints on standard output.
std::string HelpText();

// The one line written on standard error for a refused command line.
std::string UsageErrorLine(const std::string& error);

// What --version prints.
std::string VersionText();

}  // namespace shell::desktop
