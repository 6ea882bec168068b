// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The machine's settings. See settings.h.
#include "machine/settings.h"

namespace machine {

Settings settings;

void ResetSettings() { settings = Settings{}; }

}  // namespace machine
