// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The desktop game's executable: reads the command line, opens the window
// as it was left last time (the options win, for this run), runs the whole
// program in it, and keeps what the player changed of the window for the
// next start.
#include <string>

#include "base/files.h"
#include "devices/window/device_window_options.h"
#include "machine/runtime.h"
#include "session/screenshot.h"
#include "session/user_folders.h"
#include "shell/desktop/options.h"
#include "shell/program.h"
#include "shell/desktop/window_settings.h"

namespace shell::desktop {

int Main(int argc, char** argv) {
  const ParsedCommandLine command = ParseCommandLine(argc, argv);
  const CommandLine& options = command.options;
  if (!command.error.empty()) {
    machine::WriteErrorText(UsageErrorLine(command.error));
    return base::kRefused;
  }
  if (options.help) return machine::WriteConsoleText(HelpText()) ? base::kOk : base::kFailed;
  if (options.version) return machine::WriteConsoleText(VersionText()) ? base::kOk : base::kFailed;

  const std::string settingsPath = WindowSettingsPath(session::SystemEnv);
  const devices::window::WindowSettings remembered = ReadWindowSettings(settingsPath);
  devices::window::WindowSettings window = remembered;
  if (options.fullscreen) window.fullscreen = *options.fullscreen;
  if (options.scale) window.scale = *options.scale;
  const std::string scaleFrom = options.scale ? "--scale " + std::to_string(*options.scale)
                                              : "scale=" + std::to_string(window.scale) + " in " + base::Printable(settingsPath);
  devices::window::SetWindowSettings(window, scaleFrom, options.fullscreen && !*options.fullscreen);
  devices::window::SetPictureSaver(session::SaveScreenshot);  // F12
  // A showing goes on behind other windows, as a film does; Pause stops it.
  devices::window::GoOnUnfocused(!options.playFile.empty());

  // Every ending (the last menu, a closed window, a stop signal, a run-time
  // error) comes back here, so the window's settings are kept in each.
  // A recording that cannot be made, or one that cannot be read, says so
  // and ends with 2 before any window opens.
  const int code = !options.recordFile.empty() ? RunRecorded(options.recordFile, options.force)
                   : !options.playFile.empty() ? PlayRecording(options.playFile)
                                               : RunMozaikon();
  // Only what the player changed is kept: the options were for this run.
  devices::window::WindowSettings kept = remembered;
  std::string why;
  if (!settingsPath.empty() && devices::window::ChangedWindowSettings(kept) &&
      !WriteWindowSettings(settingsPath, kept, why))
    machine::WriteErrorLine("the window's settings are not kept: " + why);
  return code;
}

}  // namespace shell::desktop

int main(int argc, char** argv) { return shell::desktop::Main(argc, argv); }
