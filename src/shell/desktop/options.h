// The desktop program's command line: what the options ask for, read by a
// parser that touches nothing (main acts on its result), and the texts of
// --help, --version and the one-line usage.
#pragma once
#include <optional>
#include <string>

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
