// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The page's sessions: what the page's entry keeps of each run of the
// program (its recording, and how it ended), and the recording the page
// hands over to be shown. The entry sets the calls; the page reaches them
// through this device, between the program's waits.
#pragma once
#include <string>

namespace devices::web {

struct SessionCalls {
  // The program ends with `code`, before anything of it is left; `stopped`
  // when the page's stop ended it (as a closed window ends the desktop's).
  // Returns the exit code the page is told.
  int (*ending)(int code, bool stopped) = nullptr;
  // The recording of the session so far, as its bytes ("" when none).
  std::string (*recording)() = nullptr;
};
void SetSessionCalls(const SessionCalls& calls);

// The recording the page handed over to be shown at this start of the
// program, and the name it goes by (its file's, or "the link"); false when
// the page asked for none. Each is taken once.
bool TakeRecordingToShow(std::string& name, std::string& bytes);

}  // namespace devices::web
