// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The piece artwork: the five square patterns and the bomb, drawn and cut
// into the 21 piece images and the all-black blank image.
#pragma once

namespace game {

// Draws the artwork and captures the 22 images (TileImages, BlankImage).
void BuildTiles();

}  // namespace game
