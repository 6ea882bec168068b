// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The desktop program's command line. See options.h.
#include "shell/desktop/options.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <cstdlib>
#include <vector>

#ifndef MOZ_VERSION
#define MOZ_VERSION "0.0.0"
#endif

namespace shell::desktop {

namespace {

// A whole factor of 1 or more, written in decimal digits only.
std::optional<int> ParseScale(const char* text) {
  if (*text < '0' || *text > '9') return std::nullopt;  // no sign, no blank
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || value < 1 || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// A file name for --record or --play; an empty one is refused.
std::string FileName(std::string& into, const char* value) {
  if (*value == '\0') return "a file name";
  into = value;
  return "";
}

using Place = OptionInfo::Place;

// Every option, in the order --help, docs/desktop.md and the man page list them.
// An option's `apply` sets what it asks for; for a value it cannot take it
// returns what it takes instead.
const OptionInfo kOptions[] = {
    {"fullscreen", "", "start in full screen", Place::kOpens,
     [](CommandLine& o, const char*) { o.fullscreen = true; return std::string(); }},
    {"window", "", "start in a window", Place::kOr,
     [](CommandLine& o, const char*) { o.fullscreen = false; return std::string(); }},
    {"scale", "N",
     "show the window's picture N times its size (a whole number of 1 or more; one too large for "
     "the screen becomes the largest that fits, said on standard error)",
     Place::kOpens,
     [](CommandLine& o, const char* value) {
       o.scale = ParseScale(value);
       return o.scale ? std::string() : "a whole number of 1 or more, not '" + std::string(value) + "'";
     }},
    {"record", "FILE", "record the session into FILE", Place::kOpens,
     [](CommandLine& o, const char* value) { return FileName(o.recordFile, value); }},
    {"force", "", "replace an existing recording", Place::kInside,
     [](CommandLine& o, const char*) { o.force = true; return std::string(); }},
    {"play", "FILE", "show a recording in the window", Place::kOr,
     [](CommandLine& o, const char* value) { return FileName(o.playFile, value); }},
    {"help", "", "print the usage on standard output and exit", Place::kAlone,
     [](CommandLine& o, const char*) { o.help = true; return std::string(); }},
    {"version", "", "print the version and exit", Place::kAlone,
     [](CommandLine& o, const char*) { o.version = true; return std::string(); }},
};

// getopt_long's values for the options: 256 and up, past every character.
constexpr int kFirstId = 256;

// The option as the player wrote it, for messages.
std::string Written(const char* arg) {
  std::string s(arg);
  const auto eq = s.find('=');
  return eq == std::string::npos ? s : s.substr(0, eq);
}

// Why getopt_long refused a long option: unknown, ambiguous, or given a
// value it does not take.
std::string LongOptionError(const std::string& name) {
  bool known = false;
  std::string matches;
  int prefixOf = 0;
  for (const OptionInfo& k : kOptions) {
    const std::string full = std::string("--") + k.name;
    known |= name == full;
    if (full.compare(0, name.size(), name) == 0) matches += (prefixOf++ ? ", " : "") + full;
  }
  return known           ? name + " takes no value"
         : prefixOf > 1  ? "ambiguous option '" + name + "' (" + matches + ")"
         : prefixOf == 1 ? matches + " takes no value"
                         : "unknown option '" + name + "'";
}

// "--name VALUE", or "--name" for an option without a value.
std::string Spelled(const OptionInfo& k) {
  return std::string("--") + k.name + (*k.value != '\0' ? std::string(" ") + k.value : "");
}

// The options that run the game, as the synopsis shows them.
std::string GameSynopsis() {
  std::string s = "mozaikon";
  int open = 0;  // brackets not yet closed
  for (const OptionInfo& k : kOptions) {
    if (k.place == Place::kAlone) continue;
    if (k.place == Place::kOr) {
      s += " | ";
    } else {
      if (k.place == Place::kOpens) s += std::string(open, ']'), open = 0;
      s += " [";
      ++open;
    }
    s += Spelled(k);
    if (k.place == Place::kInside) s += ']', --open;
  }
  return s + std::string(open, ']');
}

}  // namespace

std::span<const OptionInfo> Options() { return kOptions; }

std::string SynopsisLine() {
  std::string s = GameSynopsis();
  for (const OptionInfo& k : kOptions)
    if (k.place == Place::kAlone) s += " [" + Spelled(k) + "]";
  return s;
}

std::vector<std::string> SynopsisForms() {
  std::string alone = "mozaikon";
  for (const OptionInfo& k : kOptions)
    if (k.place == Place::kAlone) alone += (alone == "mozaikon" ? " " : " | ") + Spelled(k);
  return {GameSynopsis(), alone};
}

ParsedCommandLine ParseCommandLine(int argc, char* const* argv) {
  ParsedCommandLine result;
  CommandLine& o = result.options;
  std::vector<option> longOptions;
  for (const OptionInfo& k : kOptions)
    longOptions.push_back({k.name, *k.value != '\0' ? required_argument : no_argument, nullptr,
                           kFirstId + static_cast<int>(longOptions.size())});
  longOptions.push_back({nullptr, 0, nullptr, 0});
  // getopt_long keeps its place in globals: start it afresh (0 also
  // re-reads its settings), keep it quiet (the caller writes the one line)
  // and let it stop at the first argument that is not an option, so that
  // arguments are never reordered behind the caller's back.
  optind = 0;
  opterr = 0;
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  for (;;) {
    const int before = optind == 0 ? 1 : optind;
    const int c = getopt_long(argc, args.data(), "+:", longOptions.data(), nullptr);
    if (c == -1) break;
    const char* seen = before < argc ? args[before] : "";
    if (c >= kFirstId) {
      const OptionInfo& k = kOptions[c - kFirstId];
      const std::string takes = k.apply(o, optarg != nullptr ? optarg : "");
      if (takes.empty()) continue;
      result.error = std::string("--") + k.name + " takes " + takes;
      return result;
    }
    if (c == ':') {
      result.error = Written(seen) + " takes a value";
    } else if (seen[0] == '-' && seen[1] == '-') {  // '?': unknown, ambiguous, or given a value it does not take
      result.error = LongOptionError(Written(seen));
    } else {
      result.error = "unknown option '" + std::string(seen) + "'";
    }
    return result;
  }
  if (optind < argc) {
    result.error = "unexpected argument '" + std::string(args[optind]) + "'";
  } else if (!o.recordFile.empty() && !o.playFile.empty()) {
    result.error = "--record and --play do not go together";
  } else if (o.force && o.recordFile.empty()) {
    result.error = "--force goes with --record";
  }
  return result;
}

std::string HelpText() {
  // Each option on its line, its help beside it, wrapped within 80 columns.
  constexpr std::size_t kHelpColumn = 19, kWidth = 79;
  std::string options;
  for (const OptionInfo& k : kOptions) {
    std::string line = "  " + Spelled(k);
    line.resize(kHelpColumn - 1, ' ');
    std::string_view rest = k.help;
    while (!rest.empty()) {
      std::size_t take = rest.size();
      if (kHelpColumn + take > kWidth) take = std::min(rest.size(), rest.rfind(' ', kWidth - kHelpColumn));
      options += line + " " + std::string(rest.substr(0, take)) + "\n";
      rest.remove_prefix(std::min(rest.size(), take + 1));
      line.assign(kHelpColumn - 1, ' ');
    }
  }
  return "Usage: " + SynopsisLine() +
         "\n"
         "Mozaikon: a falling-block puzzle game of square patterns, played from the keyboard.\n"
         "\n"
         "Options:\n" +
         options +
         "\n"
         "Keys besides the game's: Alt+Enter switches between window and full screen,\n"
         "F12 saves the screen as a PNG picture in your pictures folder (the title\n"
         "names it for two seconds), Pause stands the game still until Pause again or\n"
         "another key (Alt+Enter and F12 keep the pause). Letter keys that type no\n"
         "letter of the game's character set (Russian, Greek, Arabic, Hebrew layouts)\n"
         "count as the letter of their place on a US keyboard, so Q quits everywhere.\n"
         "A gamepad plays too: d-pad or left stick for the arrows, A turns, Start is\n"
         "Enter, Back is Q. The pointer hides in full screen and in a game until it\n"
         "moves.\n"
         "\n"
         "What you change of the window (full screen or window, and its scale) is kept\n"
         "in $XDG_CONFIG_HOME/mozaikon/window.conf (~/.config/mozaikon/ by default) and\n"
         "used at the next start; the options win over it for their run and are not\n"
         "kept. Where the framed window does not fit the screen, the game starts in\n"
         "full screen.\n";
}

std::string UsageErrorLine(const std::string& error) {
  return "mozaikon: " + error + "; usage: " + SynopsisLine() + "\n";
}

std::string VersionText() { return std::string("mozaikon ") + MOZ_VERSION + "\n"; }

}  // namespace shell::desktop
