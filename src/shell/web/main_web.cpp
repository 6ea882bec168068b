// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The browser edition's executable: the page starts the whole program, with
// no command line and no window to remember, and gets its exit code back.
// Each run records its session as the desktop's --record does, into a file
// of the page's own memory, which the page saves or puts in a link; or it
// shows the recording the page handed over, as --play does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/files.h"
#include "devices/web/device_web_session.h"
#include "machine/machine.h"
#include "machine/runtime.h"
#include "session/playback.h"
#include "session/recording.h"
#include "shell/program.h"

namespace shell::web {
namespace {

constexpr const char* kSessionFile = "/tmp/mozaikon-session.rec";
// Where a recording to show is kept, under its own name, so that what is
// said of it names it as the desktop's tools name a file.
constexpr const char* kShownFolder = "/tmp/shown";

std::string showing;  // the name of the recording shown now; empty while a session is recorded

int Ending(int code, bool stopped) {
  if (showing.empty()) {
    session::FinishRecording(code);
    return code;
  }
  // The page's stop ends a showing as the viewer's Escape does.
  if (!stopped) return FinishShowing(showing, code);
  session::ResetPlayback();
  return base::kOk;
}

// The session so far: while it goes on, ended at this moment with 0, as a
// closed window ends it, so that its showing comes to this very screen.
std::string Recording() {
  std::string text, why;
  if (!base::ReadWholeFile(kSessionFile, session::kMaxRecordingBytes, text, why)) return {};
  if (showing.empty() && session::IsRecording()) text += session::EndLineNow(base::kOk);
  return text;
}

// A name the file system keeps as one file's.
std::string FileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return "the recording";
  return name;
}

// Keeps `bytes` as the file `name` in the folder of shown recordings, which
// becomes the current folder; the one shown before is gone.
bool Keep(const std::string& name, const std::string& bytes) {
  mkdir(kShownFolder, 0700);
  if (chdir(kShownFolder) != 0) return false;
  if (!showing.empty()) unlink(showing.c_str());
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool written = fd >= 0 && base::WriteAll(fd, bytes);
  if (fd >= 0) close(fd);
  return written;
}

}  // namespace

int Main() {
  devices::web::SetSessionCalls({Ending, Recording});
  std::string name, bytes;
  if (devices::web::TakeRecordingToShow(name, bytes)) {
    name = FileName(name);
    const bool kept = Keep(name, bytes);
    bytes = {};
    showing = name;
    if (!kept) {
      machine::WriteErrorLine("cannot play " + name + ": the page has no room for it");
      return base::kRefused;
    }
    return PlayRecording(name);  // back here when refused; a showing's end comes to Ending
  }
  showing.clear();
  std::string why;
  bool made = false;
  machine::RunProgram([&] { made = session::StartRecording(kSessionFile, true, why); });
  if (!made) machine::WriteErrorLine("the session is not recorded: " + why);
  return RunMozaikon();
}

}  // namespace shell::web

int main() { return shell::web::Main(); }
