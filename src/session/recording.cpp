// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Recording sessions through the keyboard's tap. See recording.h.
#include "session/recording.h"

#include <fcntl.h>
#include <sys/file.h>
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
  bool made = false;          // made by this session: removed again when nothing is recorded
  bool regular = false;       // a regular file, watched for others' changes at each line
  dev_t device = 0;           // the file as opened, while regular
  ino_t inode = 0;
  std::uint64_t bytes = 0;    // written so far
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

// Closes the recording and removes the file, when this session made it.
void DropFile() {
  CloseFile();
  if (state.made) unlink(state.path.c_str());
  state.made = false;
}

// Ends the recording with one line on standard error: it stops after the
// lines written so far.
void StopWith(const std::string& why) {
  devices::WriteError("mozaikon: the recording " + base::Printable(state.path) + " " + why + "; it stops after line " +
                     std::to_string(state.lines) + "\n");
  CloseFile();
}

// Why the file is no longer the one this session writes, or empty while it
// is: another program cut it, wrote to it, removed it or put another in its
// place.
std::string TakenAway() {
  struct stat open {}, named {};
  if (fstat(state.fd, &open) != 0) return "";
  const auto size = static_cast<std::uint64_t>(open.st_size);
  if (size < state.bytes) return "was cut short by another program";
  if (size > state.bytes) return "was written to by another program";
  if (stat(state.path.c_str(), &named) != 0) return "was removed while it was written";
  if (named.st_dev != state.device || named.st_ino != state.inode) return "was replaced while it was written";
  return "";
}

// Writes one line whole, handing it to the system at once. A failure ends
// the recording; the lines before it stay whole. A stop signal while a
// reader does not take the line ends it too, with what it has.
void WriteLine(const std::string& line) {
  if (state.fd < 0) return;
  // Looked at before each line: a line written after a cut would leave NUL
  // bytes in the file up to where this session stands.
  if (state.regular) {
    if (const std::string why = TakenAway(); !why.empty()) return StopWith(why);
  }
  if (!base::WriteAll(state.fd, line)) {
    StopWith(errno == EINTR ? "was not read before the program was stopped"
                            : std::string("cannot be written (") + std::strerror(errno) + ")");
    return;
  }
  state.bytes += line.size();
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
    // An existing file is emptied only once it is locked, so a session
    // still recording to it keeps what it has.
    fd = OpenResumed(path.c_str(), O_WRONLY | O_CLOEXEC | (exists ? 0 : O_CREAT | O_EXCL), 0644);
  }
  if (fd < 0) {
    why = std::strerror(errno);
    if (errno == EEXIST) why += " (--force replaces it)";
    return false;
  }
  state.fd = fd;
  state.path = path;
  state.made = !exists;
  state.regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  state.device = st.st_dev;
  state.inode = st.st_ino;
  if (state.regular && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    why = errno == EWOULDBLOCK ? "another session is recording to it" : std::string(std::strerror(errno));
    state.made = false;  // that session's file, or one that cannot be locked
    DropFile();
    return false;
  }
  if (state.regular && exists && ftruncate(fd, 0) != 0) {
    why = std::string("it cannot be emptied (") + std::strerror(errno) + ")";
    DropFile();
    return false;
  }
  state.startUs = devices::Micros();
  if (!base::WriteAll(fd, std::string(kHeader) + "\n")) {
    const int err = errno;
    why = std::string("the header cannot be written (") + std::strerror(err) + ")";
    DropFile();
    if (err == EINTR) machine::LookForEvent();  // a stop while the reader did not read ends the program here
    return false;
  }
  state.bytes = kHeader.size() + 1;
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
