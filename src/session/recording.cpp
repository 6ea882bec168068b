// Recording sessions through the keyboard's tap. See recording.h.
#include "session/recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "devices/device_files.h"
#include "machine/keyboard.h"

namespace rec {
namespace {

// A delay that begins this long after the last time line writes one.
constexpr std::uint64_t kPaceUs = 1'000'000;

// Everything the module holds, reset as one.
struct RecordingState {
  int fd = -1;
  std::string path;
  int lines = 0;              // lines written
  std::uint64_t point = 0;    // input points begun so far
  std::uint64_t startUs = 0;  // the device clock when the session began
  std::uint64_t lastTimeUs = 0;  // when the last time line was written
  bool tapped = false;           // the keyboard's tap is ours
};
RecordingState state;

std::uint64_t ElapsedUs() { return device::Micros() - state.startUs; }

void CloseFile() {
  if (state.fd >= 0) close(state.fd);
  state.fd = -1;
}

// Writes one line whole, handing it to the system at once. A failure ends
// the recording; the lines before it stay whole.
void WriteLine(const std::string& line) {
  if (state.fd < 0) return;
  if (!devfiles::WriteAll(state.fd, line)) {
    device::WriteError("Mozaikon: the recording " + state.path + " cannot be written (" + std::strerror(errno) +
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

void BeginPoint(rt::InputPoint kind) {
  ++state.point;
  if (state.fd >= 0 && kind == rt::InputPoint::kDelay && ElapsedUs() - state.lastTimeUs >= kPaceUs) {
    state.lastTimeUs = ElapsedUs();
    WriteLine("time " + Stamp() + "\n");
  }
}

void KeyTaken(device::KeyPress key) {
  if (state.fd < 0) return;
  std::string line = "key " + Stamp() + " " + std::to_string(key.code);
  if (key.code == 0 || key.scan != 0) line += " " + std::to_string(key.scan);
  WriteLine(line + "\n");
}

std::uint32_t TimeOfDay() {
  const std::uint32_t value = device::TimeOfDayMs();
  if (state.fd >= 0) WriteLine("time-of-day " + Stamp() + " " + std::to_string(value) + "\n");
  return value;
}

constexpr rt::InputTap kTap{BeginPoint, nullptr, KeyTaken, TimeOfDay};

}  // namespace

bool StartRecording(const std::string& path, bool replace, std::string& why) {
  ResetRecording();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL), 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    if (errno == EEXIST) why += " (--force replaces it)";
    return false;
  }
  state.fd = fd;
  state.path = path;
  state.startUs = device::Micros();
  WriteLine(std::string(kHeader) + "\n");
  if (state.fd < 0) {
    why = "the header cannot be written";
    return false;
  }
  rt::SetInputTap(&kTap);
  state.tapped = true;
  return true;
}

void FinishRecording(int exitCode) {
  if (state.fd >= 0) WriteLine("end " + Stamp() + " " + std::to_string(exitCode & 255) + "\n");
  ResetRecording();
}

bool IsRecording() { return state.fd >= 0; }

void ResetRecording() {
  CloseFile();
  if (state.tapped) rt::SetInputTap(nullptr);
  state = RecordingState{};
}

}  // namespace rec
