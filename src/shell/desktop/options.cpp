// The desktop program's command line. See options.h.
#include "shell/desktop/options.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#ifndef MOZ_VERSION
#define MOZ_VERSION "0.0.0"
#endif

namespace {

constexpr const char* kSynopsis =
    "mozaikon [--fullscreen | --window] [--scale N] [--record FILE [--force] | --play FILE] [--help] "
    "[--version]";

enum OptionId { kHelp = 256, kVersion, kFullscreen, kWindow, kScale, kRecord, kForce, kPlay };

const option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"window", no_argument, nullptr, kWindow},
    {"scale", required_argument, nullptr, kScale},
    {"record", required_argument, nullptr, kRecord},
    {"force", no_argument, nullptr, kForce},
    {"play", required_argument, nullptr, kPlay},
    {nullptr, 0, nullptr, 0},
};

// A whole factor of 1 or more, written in decimal digits only.
std::optional<int> ParseScale(const char* text) {
  if (*text < '0' || *text > '9') return std::nullopt;  // no sign, no blank
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || value < 1 || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// The option as the player wrote it, for messages.
std::string Written(const char* arg) {
  std::string s(arg);
  const auto eq = s.find('=');
  return eq == std::string::npos ? s : s.substr(0, eq);
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, char* const* argv) {
  ParsedCommandLine result;
  CommandLine& o = result.options;
  // getopt_long keeps its place in globals: start it afresh (0 also
  // re-reads its settings), keep it quiet (the caller writes the one line)
  // and let it stop at the first argument that is not an option, so that
  // arguments are never reordered behind the caller's back.
  optind = 0;
  opterr = 0;
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  const std::string optstring = "+:";
  for (;;) {
    const int before = optind == 0 ? 1 : optind;
    const int c = getopt_long(argc, args.data(), optstring.c_str(), kOptions, nullptr);
    if (c == -1) break;
    const char* seen = before < argc ? args[before] : "";
    switch (c) {
      case kHelp: o.help = true; break;
      case kVersion: o.version = true; break;
      case kFullscreen: o.fullscreen = true; break;
      case kWindow: o.fullscreen = false; break;
      case kScale:
        o.scale = ParseScale(optarg);
        if (!o.scale) {
          result.error = "--scale takes a whole number of 1 or more, not '" + std::string(optarg) + "'";
          return result;
        }
        break;
      case kRecord:
      case kPlay:
        if (*optarg == '\0') {
          result.error = Written(seen) + " takes a file name";
          return result;
        }
        (c == kRecord ? o.recordFile : o.playFile) = optarg;
        break;
      case kForce: o.force = true; break;
      case ':': result.error = Written(seen) + " takes a value"; return result;
      default:  // '?': unknown, ambiguous, or given a value it does not take
        if (seen[0] == '-' && seen[1] == '-') {
          const std::string name = Written(seen);
          bool known = false;
          std::string matches;
          int prefixOf = 0;
          for (const option* k = kOptions; k->name != nullptr; ++k) {
            const std::string full = std::string("--") + k->name;
            known |= name == full;
            if (full.compare(0, name.size(), name) == 0) {
              matches += (prefixOf++ ? ", " : "") + full;
            }
          }
          result.error = known            ? name + " takes no value"
                         : prefixOf > 1   ? "ambiguous option '" + name + "' (" + matches + ")"
                         : prefixOf == 1  ? matches + " takes no value"
                                          : "unknown option '" + name + "'";
        } else {
          result.error = "unknown option '" + std::string(seen) + "'";
        }
        return result;
    }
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
  return std::string("Usage: ") + kSynopsis +
         "\n"
         "Mozaikon: a falling-block puzzle game of square patterns, played from the keyboard.\n"
         "\n"
         "Options:\n"
         "  --fullscreen     start in full screen\n"
         "  --window         start in a window\n"
         "  --scale N        show the window's picture N times its size (a whole number;\n"
         "                   one too large for the screen becomes the largest that fits)\n"
         "  --record FILE    record the session into FILE\n"
         "  --force          replace an existing recording\n"
         "  --play FILE      show a recording in the window\n"
         "  --help           show this help and exit\n"
         "  --version        show the version and exit\n"
         "\n"
         "Keys besides the game's: Alt+Enter switches between window and full screen,\n"
         "F12 saves the screen as a PNG picture in your pictures folder, Pause stands\n"
         "the game still until the next key.\n"
         "\n"
         "How the window was left (full screen or window, and its scale) is kept in\n"
         "$XDG_CONFIG_HOME/mozaikon/window.conf (~/.config/mozaikon/ by default) and\n"
         "used at the next start; the options win over it.\n";
}

std::string UsageErrorLine(const std::string& error) {
  return "mozaikon: " + error + "; usage: " + kSynopsis + "\n";
}

std::string VersionText() { return std::string("mozaikon ") + MOZ_VERSION + "\n"; }
