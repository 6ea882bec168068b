// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Screenshots. See screenshot.h.
#include "session/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/files.h"
#include "devices/device.h"
#include "session/png.h"
#include "session/user_folders.h"

namespace session {
namespace {

// Saves a frame as a PNG file named after the local time. SaveScreenshot finds the folder and the
// time and reports the outcome; SavePicture makes the folder, tries the names from ScreenshotName
// in turn until one can be created, and has WriteCanvasPng fill the file. An empty path means
// failure all the way up, with the reason in `why`.
constexpr int kMostPerSecond = 1000;

}  // namespace

std::string ScreenshotName(const std::tm& when, int n) {
  char stamp[32];
  // 15 characters for a four-digit year, so `stamp` has room to spare.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  return std::string("mozaikon-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
}

std::string SavePicture(const std::string& folder, const std::tm& when, const std::uint8_t* pixels,
                        const std::uint32_t* palette, std::string& why) {
  if (!MakeFolders(folder, 0777, why)) return "";
  for (int n = 1; n <= kMostPerSecond; ++n) {
    const std::string path = folder + "/" + ScreenshotName(when, n);
    // Created anew or not at all: an existing picture is never replaced.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    // Only a taken name is worth another try; other errors end the search.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      why = base::Printable(path) + ": " + std::strerror(errno);
      return "";
    }
    std::FILE* f = fdopen(fd, "wb");
    if (f == nullptr) {
      why = base::Printable(path) + ": " + std::strerror(errno);
      // Without a stream the descriptor is still ours to close; later fclose closes it.
      close(fd);
      unlink(path.c_str());
      return "";
    }
    // Cleared so that an error left from earlier, such as a taken name, isn't blamed for a failed
    // write.
    errno = 0;
    bool ok = WriteCanvasPng(f, pixels, palette);
    int err = errno;
    // Closing writes out what is still buffered, so a full disk may show only here. It runs after
    // a failed write too, but then the first error is kept.
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (ok) return path;
    unlink(path.c_str());
    why = base::Printable(path) + ": " + (err != 0 ? std::strerror(err) : "the picture could not be written");
    return "";
  }
  why = base::Printable(folder) + ": " + std::to_string(kMostPerSecond) + " pictures of this second are there already";
  return "";
}

std::string SaveScreenshot(const std::uint8_t* pixels, const std::uint32_t* palette) {
  // The text screen is all black: made when asked for, not kept in the program file.
  std::vector<std::uint8_t> textScreen;
  if (pixels == nullptr) {
    // `textScreen` is declared outside this block so that `pixels` stays valid until the picture
    // is written.
    textScreen.assign(std::size_t{devices::kCanvasWidth} * devices::kCanvasHeight, 0);
    pixels = textScreen.data();
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string folder = PicturesFolder(SystemEnv);
  std::string why;
  const std::string path = folder.empty() ? "" : SavePicture(folder, local, pixels, palette, why);
  if (folder.empty()) why = "there is no home folder to find a pictures folder in";
  devices::WriteError(path.empty() ? "mozaikon: the screenshot was not saved: " + why + "\n"
                                  : "mozaikon: screenshot saved as " + base::Printable(path) + "\n");
  return path;
}

}  // namespace session
