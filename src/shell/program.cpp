// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The program's entry and the order of its screens: the tiles, the title,
// then the main menu in a loop until "4. Quit". See program.h.
#include "shell/program.h"

#include <utility>

#include "base/files.h"
#include "game/board.h"
#include "game/game_screen.h"
#include "game/game_state.h"
#include "game/play.h"
#include "game/tiles.h"
#include "machine/graphics.h"
#include "machine/machine.h"
#include "session/playback.h"
#include "session/recording.h"
#include "machine/runtime.h"
#include "shell/shell.h"
#include "shell/shell_state.h"

namespace shell {

namespace {

// A main menu that cannot enter graphics mode before any choice was made
// leaves MenuChoice at 0 and is tried again; this many such failures in a
// row end the program.
constexpr int kMenuAttempts = 3;

[[noreturn]] void RunFlow() {
  game::BuildTiles();
  ShowTitleScreen();
  MainMenu();
  int failedMenus = 0;
  for (;;) {
    const int choice = static_cast<int>(MenuChoice);  // the whole part
    if (choice == 4) break;
    switch (choice) {
      case 1:
        game::Score = 0;
        SpeedMenu();
        game::ClearBoard();
        game::DrawGameScreen();
        game::PlayGame();
        break;
      case 2:
        ShowHelp();
        break;
      case 3:
        ShowCredits();
        break;
      default:  // 0: no main menu has completed yet, so the last one failed
        if (++failedMenus == kMenuAttempts) machine::EndProgram(base::kFailed);
        break;
    }
    MainMenu();
  }
  machine::LeaveGraphics();
  machine::EndProgram(base::kOk);
}

}  // namespace

int RunMozaikon() {
  ResetProgramState();
  return machine::RunProgram(RunFlow);
}

int RunRecorded(const std::string& path, bool replace) {
  std::string why;
  // Opening a FIFO blocks until its reader comes; a stop signal ends that
  // wait as it ends the program (`tried` stays false).
  bool tried = false, made = false;
  const int stopped = machine::RunProgram([&] {
    made = session::StartRecording(path, replace, why);
    tried = true;
  });
  if (!tried) return stopped;
  if (!made) {
    machine::WriteErrorLine("cannot record to " + base::Printable(path) + ": " + why);
    return base::kRefused;
  }
  const int code = RunMozaikon();
  session::FinishRecording(code);
  return code;
}

int PlayRecording(const std::string& path) {
  std::string text, why;
  session::Recording recording;
  bool tried = false, parsed = false;
  const int stopped = machine::RunProgram([&] {
    // A file is read as it is played; a pipe is held whole.
    bool regular = false;
    parsed = session::OpenRecordingFile(path, recording, why, regular);
    if (!regular)
      parsed = session::ReadRecordingFile(path, text, why) && session::ParseRecording(text, recording, why);
    tried = true;
  });
  if (!tried) return stopped;  // a stop signal while the file blocked
  if (!parsed) {
    machine::WriteErrorLine("cannot play " + base::Printable(path) + ": " + why);
    return base::kRefused;
  }
  text = {};
  session::StartPlaying(std::move(recording));
  return FinishShowing(path, RunMozaikon());
}

int FinishShowing(const std::string& path, int code) {
  const session::Outcome o = session::FinishPlaying();
  if (o.kind == session::Outcome::kStopped || o.kind == session::Outcome::kMismatch) {
    machine::WriteErrorLine(base::Printable(path) + ": " + o.why);
    return base::kFailed;
  }
  return o.ended ? base::kOk : code;
}

}  // namespace shell
