// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Recording sessions through the keyboard's tap. See recording.h.
#include "session/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/files.h"
#include "machine/keyboard.h"
#include "machine/wait.h"

namespace session {
namespace {

// Everything the module holds, reset as one.
struct RecordingState {
  int fd = -1;
  std::string path;
  bool made = false;          // a regular file, removed again when nothing is recorded
  int lines = 0;              // lines written
  std::uint64_t point = 0;    // input points begun so far
  std::uint64_t startUs = 0;  // the device clock when the session began
  bool tapped = false;        // the keyboard's tap is ours
};
RecordingState state;

std::uint64_t ElapsedUs() { return devices::Micros() - state.startUs; }

void CloseFile() {
  if (state.fd >= 0) close(state.fd);
  state.fd = -1;
}

// open(2) for the recording. Only the stop signals interrupt a call (a FIFO
// that waits for its reader): the stop ends the program here.
int OpenResumed(const char* path, int flags, unsigned mode) {
  for (;;) {
    const int fd = open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
    machine::LookForEvent();
  }
}

// Closes the recording and removes the file it made.
void DropFile() {
  CloseFile();
  if (state.made) unlink(state.path.c_str());
  state.made = false;
}

// Writes one line whole, handing it to the system at once. A failure ends
// the recording; the lines before it stay whole.
void WriteLine(const std::string& line) {
  if (state.fd < 0) return;
  if (!base::WriteAll(state.fd, line)) {
    devices::WriteError("Mozaikon: the recording " + state.path + " cannot be written (" + std::strerror(errno) +
                       "); it stops after line " + std::to_string(state.lines) + "\n");
    CloseFile();
    return;
  }
  ++state.lines;
}

// "POINT @MS" for the line of an event happening now.
std::string Stamp() {
  return std::to_string(state.point) + " @" + std::to_string(ElapsedUs() / 1000u);
}

// --- the keyboard's tap ------------------------------------------------------

void BeginPoint(machine::InputPoint kind) {
  ++state.point;
  // Every delay (each fall step among them) notes when it began: a session
  // killed outright loses at most the delay under way, and the playback
  // keeps the session's pace step by step.
  if (state.fd >= 0 && kind == machine::InputPoint::kDelay) WriteLine("time " + Stamp() + "\n");
}

void KeyTaken(devices::KeyPress key) {
  if (state.fd < 0) return;
  std::string line = "key " + Stamp() + " " + std::to_string(key.code);
  if (key.code == 0 || key.scan != 0) line += " " + std::to_string(key.scan);
  WriteLine(line + "\n");
}

std::uint32_t TimeOfDay() {
  const std::uint32_t value = devices::TimeOfDayMs();
  if (state.fd >= 0) WriteLine("time-of-day " + Stamp() + " " + std::to_string(value) + "\n");
  return value;
}

constexpr machine::InputTap kTap{BeginPoint, nullptr, KeyTaken, TimeOfDay};

}  // namespace

bool StartRecording(const std::string& path, bool replace, std::string& why) {
  ResetRecording();
  // Only a regular file is a recording to keep: a FIFO or a device (a pipe
  // to another program, /dev/null) is written to as it is.
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  int fd = -1;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
  } else if (exists && S_ISREG(st.st_mode) && !replace) {
    errno = EEXIST;
  } else {
    const int make = exists ? (S_ISREG(st.st_mode) ? O_TRUNC : 0) : O_CREAT | O_EXCL;
    fd = OpenResumed(path.c_str(), O_WRONLY | O_CLOEXEC | make, 0644);
  }
  if (fd < 0) {
    why = std::strerror(errno);
    if (errno == EEXIST) why += " (--force replaces it)";
    return false;
  }
  state.fd = fd;
  state.path = path;
  state.made = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  state.startUs = devices::Micros();
  if (!base::WriteAll(fd, std::string(kHeader) + "\n")) {
    why = std::string("the header cannot be written (") + std::strerror(errno) + ")";
    DropFile();
    return false;
  }
  state.lines = 1;
  machine::SetInputTap(&kTap);
  state.tapped = true;
  return true;
}

void FinishRecording(int exitCode) {
  // A session that ended before its first input point (no display) showed
  // nothing: it leaves no recording behind.
  if (state.fd >= 0 && state.point == 0) DropFile();
  if (state.fd >= 0) WriteLine(EndLineNow(exitCode));
  ResetRecording();
}

std::string EndLineNow(int exitCode) { return "end " + Stamp() + " " + std::to_string(exitCode & 255) + "\n"; }

bool IsRecording() { return state.fd >= 0; }

void ResetRecording() {
  CloseFile();
  if (state.tapped) machine::SetInputTap(nullptr);
  state = RecordingState{};
}

}  // namespace session
