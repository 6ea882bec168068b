// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The program's entry and the order of its screens: the tiles, the title,
// then the main menu in a loop until "4. Quit". See program.h.
#include "shell/program.h"

#include <utility>

#include "devices/device_files.h"
#include "game/game.h"
#include "machine/graphics.h"
#include "machine/machine.h"
#include "session/playback.h"
#include "session/recording.h"
#include "machine/runtime.h"
#include "shell/shell.h"

double MenuChoice;

namespace {

// A main menu that cannot enter graphics mode before any choice was made
// leaves MenuChoice at 0 and is tried again; this many such failures in a
// row end the program.
constexpr int kMenuAttempts = 3;

[[noreturn]] void RunFlow() {
  BuildTiles();
  ShowTitleScreen();
  MainMenu();
  int failedMenus = 0;
  for (;;) {
    const int choice = static_cast<int>(MenuChoice);  // the whole part
    if (choice == 4) break;
    switch (choice) {
      case 1:
        Score = 0;
        SpeedMenu();
        ClearBoard();
        DrawGameScreen();
        PlayGame();
        break;
      case 2:
        ShowHelp();
        break;
      case 3:
        ShowCredits();
        break;
      default:  // 0: no main menu has completed yet, so the last one failed
        if (++failedMenus == kMenuAttempts) rt::EndProgram(exitcode::kFailed);
        break;
    }
    MainMenu();
  }
  gfx::LeaveGraphics();
  rt::EndProgram(exitcode::kOk);
}

}  // namespace

void ResetProgramState() {
  rt::ResetMachine();
  ResetGameState();
  MenuChoice = 0.0;
}

int RunMozaikon() {
  ResetProgramState();
  return rt::RunProgram(RunFlow);
}

int RunRecorded(const std::string& path, bool replace) {
  std::string why;
  // Opening a FIFO blocks until its reader comes; a stop signal ends that
  // wait as it ends the program (`tried` stays false).
  bool tried = false, made = false;
  const int stopped = rt::RunProgram([&] {
    made = rec::StartRecording(path, replace, why);
    tried = true;
  });
  if (!tried) return stopped;
  if (!made) {
    rt::WriteErrorLine("cannot record to " + path + ": " + why);
    return exitcode::kRefused;
  }
  const int code = RunMozaikon();
  rec::FinishRecording(code);
  return code;
}

int PlayRecording(const std::string& path) {
  std::string text, why;
  rec::Recording recording;
  bool tried = false, parsed = false;
  const int stopped = rt::RunProgram([&] {
    parsed = rec::ReadRecordingFile(path, text, why) && rec::ParseRecording(text, recording, why);
    tried = true;
  });
  if (!tried) return stopped;  // a stop signal while the file blocked
  if (!parsed) {
    rt::WriteErrorLine("cannot play " + path + ": " + why);
    return exitcode::kRefused;
  }
  text = {};
  rec::StartPlaying(std::move(recording));
  return FinishShowing(path, RunMozaikon());
}

int FinishShowing(const std::string& path, int code) {
  const rec::Outcome o = rec::FinishPlaying();
  if (o.kind == rec::Outcome::kStopped || o.kind == rec::Outcome::kMismatch) {
    rt::WriteErrorLine(path + ": " + o.why);
    return exitcode::kFailed;
  }
  return o.ended ? exitcode::kOk : code;
}
