// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Screenshots: the screen saved at its own size in its 16 colours as a PNG
// in the player's pictures folder. The window hands over its last frame
// when the player asks (F12); nothing of the game changes, whether the
// picture could be saved or not.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

namespace session {

// "mozaikon-YYYYMMDD-HHMMSS.png" for a local time; the n-th picture of one
// second (n from 2) gets "-n" before ".png".
std::string ScreenshotName(const std::tm& when, int n);

// Saves `pixels` (640 x 480 colour indices) in `palette` (16 entries of
// 0xRRGGBB) into `folder`, made if missing, under the first name of that
// second that no file has yet. Returns the file's path, or "" with the
// reason in `why`; a failed write leaves no file.
std::string SavePicture(const std::string& folder, const std::tm& when, const std::uint8_t* pixels,
                        const std::uint32_t* palette, std::string& why);

// Saves the frame the screen shows (null `pixels`: the black text screen)
// into the pictures folder, with one line on standard error saying where it
// went or why it could not be saved. Returns the file's path, or "".
std::string SaveScreenshot(const std::uint8_t* pixels, const std::uint32_t* palette);

}  // namespace session
