// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// mozaikon-replay: runs the whole game under the scripted device from a key
// script or a recording and writes the pictures it is asked for, the
// console lines and the exit code.
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "machine/graphics.h"
#include "gif_writer.h"
#include "base/files.h"
#include "devices/script/device_script.h"
#include "pictures/png_rgb.h"
#include "session/playback.h"
#include "session/png.h"
#include "session/recording.h"
#include "replay.h"

namespace {

// Reads the options, loads a script or a recording, plays it through replay::Run and writes the
// pictures asked for. What the input's text looks like decides which of the two it is, and so
// which overload of Run plays it. Pictures are written during the run, from the onMark and onFrame
// callbacks, and a failed one only sets a flag so that the run goes on. The tool exits with 2 for
// bad arguments or input, 1 when an output fails or a recording stops short, and otherwise 0; the
// game's own exit code is only printed.
constexpr const char* kUsage = R"(Usage: mozaikon-replay [OPTIONS] SCRIPT
       mozaikon-replay [OPTIONS] RECORDING

Runs Mozaikon under the scripted device (virtual clock, no window) with the
keys of SCRIPT ("-" reads standard input), or those of a RECORDING made by
"mozaikon --record" (known by its first line), and writes PNG pictures of
what the screen showed. Prints one line per picture, the console lines and
the program's exit code.

Options:
  -o, --out DIR      write the pictures into DIR (default: the current folder;
                     made if missing)
  -t, --time T       time of day at virtual time 0, HH:MM[:SS[.mmm]]
                     (default 12:00:00); it seeds the pieces, so one time and
                     one script always give the same game
  -a, --all-frames   also write every presented frame as frame-NNNNN.png
  -s, --scale N      draw each pixel as N x N, N from 1 to 8 (default 1:
                     640 x 480)
  -g, --gif FILE     also write an animated GIF of every presented frame,
                     each shown as long as the screen showed it (to the
                     hundredth of a second, without drift): equal frames
                     merged, frames shorter than a hundredth left out, the
                     last held at least 2 s, none longer than a day; it
                     plays in a loop
  -m, --mark NAME@MS also write NAME.png, the screen at virtual time MS
                     (with a script or a recording; may be repeated)
  -q, --quiet        print only the exit code line
  -h, --help         show this help

Script, one item a line; "#" starts a comment:
  KEY [@MS | +MS] [*N]
      A key by name: Enter (or Return), Space, Escape, Tab, Backspace, Up,
      Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
      F1..F12 (names in any case), or one printable character such as q, Q,
      P or 1 (case counts). @MS types it at virtual time MS, +MS that long
      after the previous key; without a time it comes 1 ms after the previous
      key (the first at 0). *N types it N times, 1 ms apart (N up to
      100000). No time may lie past 10000000000000000 ms.
  mark NAME [@MS | +MS]
      Writes NAME.png: the first frame presented after the program has read
      every key above the mark (or the screen as it stood, if the next key is
      read first or the program ends), or with a time, the screen at that
      virtual time. A name has up to 100 letters, digits, "-", "_" and ".".

The run ends when the program does, or with exit code 250 when it waits for
a key after the last one.

A recording gives the frames the window showed, in order and at the moments
it showed them (the virtual clock follows the recorded times), and the same
score; it brings its own time of day, so -t does not go with it. A recording
that is cut short or damaged plays as far as it is whole, then the run ends
with exit code 252 and standard error says at which line it stopped; the
tool then exits with 1 (2 when the file is no recording at all).

Example:
  printf 'mark title\nEnter\nmark menu\nDown\nmark menu-down\n' |
    mozaikon-replay -o shots -
)";

// Returns the exit status for bad arguments, so that main can leave with `return Usage(...)`.
int Usage(const std::string& why) {
  std::cerr << "mozaikon-replay: " << why << "\n(see mozaikon-replay --help)\n";
  return 2;
}

// The console text as lines, without their line ends.
void PrintLines(const char* label, const std::string& text) {
  // Text that ends in a line end gives no extra empty line: "a\r\nb\n" prints a and b, and empty
  // text prints nothing.
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << label << line << "\n";
  }
}

// Writes the frame into `path`, in the palette (as session::WriteCanvasPng)
// or as RGB; false, with the reason in `why`, when it cannot be written, and
// then no file is left.
bool WriteFrame(const std::string& path, const std::uint8_t* pixels, int scale, bool inPalette, bool replace,
                std::string& why) {
  std::FILE* f = pictures::OpenPictureFile(path, replace, why);
  // Nothing is removed here: a file already at that name was refused, not touched.
  if (f == nullptr) return false;
  // Cleared so that a writer failing without setting errno is not blamed on some earlier error;
  // such a failure gets the general message below.
  errno = 0;
  bool written = inPalette ? session::WriteCanvasPng(f, pixels, machine::kPalette, scale)
                           : pictures::WritePngTo(f, pixels, scale);
  int err = errno;
  // Buffered bytes may reach the disk only in fclose, so a full disk can first show here. Its
  // errno counts only if the writing had gone well, which keeps the first reason.
  if (std::fclose(f) != 0 && written) {
    written = false;
    err = errno;
  }
  if (written) return true;
  // With `replace` the old picture was already emptied on opening, so removing the file loses
  // nothing more.
  std::remove(path.c_str());
  why = err != 0 ? std::strerror(err) : "the picture could not be written";
  return false;
}

// Whether everything printed reached the standard output; says so on
// standard error when not.
bool OutputWritten() {
  errno = 0;
  // std::cout normally hands its text on to stdout's own buffer, so both have to be flushed before
  // a failure can show.
  std::cout.flush();
  if (std::cout.good() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  // Saved first, since printing the message may change errno. Zero means that no reason is known,
  // and the message then ends without one.
  const int err = errno;
  std::cerr << "mozaikon-replay: the standard output cannot be written" << (err != 0 ? ": " : "")
            << (err != 0 ? std::strerror(err) : "") << "\n";
  return false;
}

// The name of a recording's last screen: its file name without the
// extension ("recording" for standard input).
std::string LastScreenName(const std::string& path) {
  // "runs/game.rec" gives "game". The stem of "-" would be "-" itself, hence the separate test for
  // it; a path ending in a slash has an empty stem.
  const std::string stem = std::filesystem::path(path).stem().string();
  return path == "-" || stem.empty() ? "recording" : stem;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed or full standard output, or a picture grown to the file size
  // limit, is a failed write that the tool reports, not its death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::string out = ".";
  std::string scriptPath, gifPath;
  std::uint32_t timeOfDay = 12u * 3600u * 1000u;
  bool allFrames = false, quiet = false, timeGiven = false, force = false;
  std::vector<replay::ScriptMark> marks;
  int scale = 1;

  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves `i` past it, whatever it looks like:
    // "-o -q" names a folder "-q". False when the arguments have run out.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return OutputWritten() ? 0 : 1;
    } else if (a == "-o" || a == "--out") {
      if (!value(out)) return Usage(a + " needs a folder");
    } else if (a == "-t" || a == "--time") {
      if (!value(v)) return Usage(a + " needs a time of day");
      const auto t = replay::ParseTimeOfDay(v);
      if (!t) return Usage(replay::Quoted(v) + " is not a time of day (HH:MM[:SS[.mmm]])");
      timeOfDay = *t;
      // Kept apart from the value, because a given 12:00 equals the default and must still clash
      // with a recording.
      timeGiven = true;
    } else if (a == "-m" || a == "--mark") {
      if (!value(v)) return Usage(a + " needs NAME@MS");
      std::string error;
      const auto m = replay::ParseTimedMark(v, error);
      if (!m) return Usage(error);
      marks.push_back(*m);
    } else if (a == "-s" || a == "--scale") {
      if (!value(v)) return Usage(a + " needs a number");
      // Decimal digits only: no sign, no blank, nothing after them.
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), scale);
      // from_chars stops at the first character that does not fit, so "2x" fails on the end test
      // and "9" on the range, while "08" passes as 8. It would accept a minus sign, which is
      // refused here.
      if (v.empty() || v[0] == '-' || ec != std::errc() || end != v.data() + v.size() || scale < 1 || scale > 8)
        return Usage(a + " takes a whole number from 1 to 8, not " + replay::Quoted(v));
    } else if (a == "-g" || a == "--gif") {
      if (!value(gifPath)) return Usage(a + " needs a file name");
    } else if (a == "-a" || a == "--all-frames") {
      allFrames = true;
    } else if (a == "-f" || a == "--force") {
      force = true;
    } else if (a == "-q" || a == "--quiet") {
      quiet = true;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short to match and falls through to become the script path, meaning
      // standard input.
      return Usage("unknown option " + replay::Quoted(a));
    } else if (scriptPath.empty()) {
      scriptPath = a;
    } else {
      return Usage("only one script, please");
    }
  }
  if (scriptPath.empty()) return Usage("no script given");

  std::string text, why;
  // A recording's size limit holds for scripts as well, because only the text, once read, tells
  // the two apart.
  if (!base::ReadWholeFile(scriptPath, session::kMaxRecordingBytes, text, why)) {
    std::cerr << "mozaikon-replay: cannot read " << base::Printable(scriptPath) << ": " << why << "\n";
    return 2;
  }
  const bool isRecording = session::MeantAsRecording(text);
  replay::ParseResult parsed;
  session::Recording recording;
  std::string error;
  if (isRecording) {
    if (!session::ParseRecording(text, recording, error)) {
      std::cerr << "mozaikon-replay: " << base::Printable(scriptPath) << ": " << error << "\n";
      return 2;
    }
    // This clash cannot be reported while the options are read, as the kind of input is not known
    // until now.
    if (timeGiven) return Usage("a recording brings its own time of day: -t does not go with it");
  } else {
    parsed = replay::ParseScript(std::move(text));
    if (!parsed.error.empty()) {
      std::cerr << "mozaikon-replay: " << base::Printable(scriptPath) << ": " << parsed.error << "\n";
      return 2;
    }
  }
  text = {};
  // Every mark writes NAME.png into the same folder, so a command-line mark may share its name
  // neither with one in the script nor with another on the command line. For a recording the
  // script's list is empty.
  std::set<std::string> names;
  for (const auto& m : parsed.script.marks) names.insert(m.name);
  for (const auto& m : marks)
    if (!names.insert(m.name).second) return Usage("the mark " + replay::Quoted(m.name) + " is taken twice");
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  // The error code is tested, not the return value, which is also false when the folder already
  // exists.
  if (ec) {
    std::cerr << "mozaikon-replay: cannot make " << base::Printable(out) << ": " << ec.message() << "\n";
    return 1;
  }

  bool writeFailed = false;
  // Marks are RGB pictures, as the README's are; every frame of -a goes in
  // the palette, which is several times quicker to write.
  auto write = [&](const std::string& file, const replay::Frame& f, const std::string& what, bool inPalette = false) {
    const std::string path = (std::filesystem::path(out) / file).string();
    std::string why;
    if (!WriteFrame(path, f.pixels.data(), scale, inPalette, force, why)) {
      // The writer left no empty or cut-short picture.
      std::cerr << "mozaikon-replay: cannot write " << base::Printable(path) << ": " << why << "\n";
      // The run goes on and later pictures are still tried; the flag turns the exit status into 1
      // at the end.
      writeFailed = true;
      return;
    }
    if (!quiet)
      std::cout << what << base::Printable(path) << " (frame " << f.number << " at " << f.atMs << " ms)\n";
  };

  replay::RunOptions options;
  options.timeOfDayMs = timeOfDay;
  // Only the command line's marks go in here; a script's own travel inside the script.
  options.marks = marks;
  // A recording asked for nothing: its last screen, under its own name.
  const bool lastScreen = isRecording && !allFrames && gifPath.empty() && marks.empty();
  if (lastScreen) {
    replay::ScriptMark last;
    last.name = LastScreenName(scriptPath);
    // No run reads that many keys, so the mark stays open until the end and then takes the screen
    // as it was left.
    last.keysBefore = UINT64_MAX;  // settled when the run ends
    options.marks.push_back(last);
  }
  options.onMark = [&](const replay::ScriptMark& m, const replay::Frame& f) {
    // With lastScreen set, the mark added above is the only one, so the label fits every call.
    write(m.name + ".png", f, lastScreen ? "last screen: " : "mark " + m.name + ": ");
  };
  if (allFrames)
    options.onFrame = [&](const replay::Frame& f) {
      // Room for the longest name: 6 characters, up to 20 digits, ".png" and the closing zero make
      // 31. Five digits are a minimum: 7 gives frame-00007.png, 100000 gives frame-100000.png.
      char name[32];
      std::snprintf(name, sizeof name, "frame-%05llu.png", static_cast<unsigned long long>(f.number));
      write(name, f, "frame: ", true);
    };

  replay::GifWriter gif;
  if (!gifPath.empty()) {
    // Opened before the run, so that a name that cannot be had is reported before the game is
    // played.
    if (!gif.Open(gifPath, scale, force)) {
      std::cerr << "mozaikon-replay: " << gif.Error() << "\n";
      return 1;
    }
    // `all` copies the earlier callback before this assignment replaces it; reached through
    // `options`, the new one would call itself without end. It is empty unless -a was given.
    options.onFrame = [&gif, all = options.onFrame](const replay::Frame& f) {
      if (all) all(f);
      gif.Add(f.pixels.data(), f.atMs);
    };
  }

  const replay::RunResult r =
      isRecording ? replay::Run(std::move(recording), options) : replay::Run(parsed.script, options);
  if (!gifPath.empty()) {
    // Finish has to precede the figures below, as it still stores up to two held pictures and adds
    // to the counts. A failure here leaves the rest of the report to be printed.
    if (!gif.Finish(r.endMs)) {
      std::cerr << "mozaikon-replay: " << gif.Error() << "\n";
      writeFailed = true;
    } else if (!quiet) {
      std::cout << "gif: " << base::Printable(gifPath) << " (" << gif.PicturesStored() << " GIF frames for "
                << gif.FramesAdded() << " presented, " << gif.TotalTicks() * 10 << " ms, "
                << gif.Bytes() << " bytes)\n";
    }
  }
  if (!quiet) {
    // The game's standard error goes to the tool's standard output too, told apart by its label;
    // the tool's own standard error carries only its own messages.
    PrintLines("console: ", r.console);
    PrintLines("stderr: ", r.errors);
  }
  // Marks from both sources are gathered to warn about times the run never reached. Marks without
  // a time are passed over, and the warning does not change the exit status.
  std::vector<replay::ScriptMark> timed = marks;
  timed.insert(timed.end(), parsed.script.marks.begin(), parsed.script.marks.end());
  for (const auto& m : timed)
    if (m.atMs && *m.atMs > r.endMs)
      std::cerr << "mozaikon-replay: the mark " << replay::Quoted(m.name) << " at " << *m.atMs
                << " ms lies past the end of the run, at " << r.endMs << " ms: it shows the last screen\n";
  const bool stopped = r.playback.kind == session::Outcome::kStopped || r.playback.kind == session::Outcome::kMismatch;
  if (stopped) std::cerr << "mozaikon-replay: " << base::Printable(scriptPath) << ": " << r.playback.why << "\n";
  // Printed even with -q. The remark on running out of keys is for scripts alone.
  std::cout << "exit code: " << r.exitCode;
  if (!isRecording && r.exitCode == base::kScriptEnded) std::cout << " (the script ran out of keys)";
  if (stopped) std::cout << " (the recording stopped short)";
  std::cout << " after " << r.endMs << " ms\n";
  // OutputWritten stands first so that it runs, and reports, even when another failure already
  // decides the status. It has to follow the last print to catch everything.
  return !OutputWritten() || writeFailed || stopped ? 1 : 0;
}
