// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The machine's settings: what it offers a program (how much heap, where
// the font files are), set before a program runs and kept through the
// program's start. A test's set-up puts them back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace machine {

struct Settings {
  std::size_t heapBudget = SIZE_MAX;  // how much more the heap grants: all the machine has
  std::string fontFolder;             // the one folder font files are looked for in; empty: the usual places
};
extern Settings settings;

// The settings as the machine comes: the whole heap, the usual font folders.
void ResetSettings();

}  // namespace machine
