// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The machine's settings. See settings.h.
#include "machine/settings.h"

namespace rt {

Settings settings;

void ResetSettings() { settings = Settings{}; }

}  // namespace rt
