// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// mozaikon-icon: renders the desktop icon at build time from the game's own
// tile artwork, drawn under the scripted device.
//
//   mozaikon-icon [--maskable] SIZE FILE [SIZE FILE]...
//
// writes shape 2's square as a SIZE x SIZE PNG to each FILE, making its folder;
// a FILE ending in ".h" gets the picture as a C++ header instead (its colours,
// and each pixel as a colour's number), for the window device to set as the
// window's icon. --maskable draws it for a launcher that cuts icons to its
// own shape: opaque black to the edges, the square inside the middle circle
// (80 % wide) that every mask keeps.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "icon.h"
#include "machine/machine.h"
#include "machine/runtime.h"
#include "devices/script/device_script.h"

namespace {

constexpr int kIconShape = 2;

// The header holds each colour of the icon once and each pixel as the
// number of its colour (a 64-pixel icon has fewer than 256): a quarter of
// its RGBA pixels' room in the game's file.
bool WriteHeader(const std::string& path, const std::vector<std::uint8_t>& rgba, int size) {
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> pixels;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const std::uint32_t c = std::uint32_t{rgba[i]} << 24 | std::uint32_t{rgba[i + 1]} << 16 |
                            std::uint32_t{rgba[i + 2]} << 8 | rgba[i + 3];
    auto at = std::find(colours.begin(), colours.end(), c);
    if (at == colours.end()) {
      if (colours.size() == 256) return false;
      at = colours.insert(colours.end(), c);
    }
    pixels.push_back(static_cast<std::uint8_t>(at - colours.begin()));
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "// The window's icon, " << size << " x " << size
      << " pixels row by row, each the number of its colour in kIconColours\n"
         "// (RGBA): drawn by mozaikon-icon from the game's tiles at build time.\n"
         "// Generated; do not edit.\n"
         "#pragma once\n#include <cstdint>\n\nnamespace devices::window {\n\n"
      << "constexpr int kIconSize = " << size << ";\n"
      << "constexpr std::uint8_t kIconColours[" << colours.size() * 4 << "] = {";
  for (std::size_t i = 0; i < colours.size(); ++i)
    out << (i % 4 == 0 ? "\n   " : "") << ' ' << (colours[i] >> 24) << ", " << (colours[i] >> 16 & 255) << ", "
        << (colours[i] >> 8 & 255) << ", " << (colours[i] & 255) << ',';
  out << "\n};\nconstexpr std::uint8_t kIconPixels[" << pixels.size() << "] = {";
  for (std::size_t i = 0; i < pixels.size(); ++i) out << (i % 16 == 0 ? "\n   " : "") << ' ' << int{pixels[i]} << ',';
  out << "\n};\n\n}  // namespace devices::window\n";
  out.close();
  return static_cast<bool>(out);
}

int Usage() {
  std::fputs("usage: mozaikon-icon [--maskable] SIZE FILE [SIZE FILE]...\n"
             "Writes the game's icon as a SIZE x SIZE PNG to each FILE (SIZE 16..1024);\n"
             "a FILE ending in .h gets its colours and pixels as a C++ header. --maskable:\n"
             "on opaque black, the square within the middle that a launcher's mask keeps.\n",
             stderr);
  return 2;
}

// The icon on opaque black, its square (with the icon's own margin) as
// wide as 60 % of `size`: inside the circle of 80 % that a maskable icon's
// every mask keeps.
std::vector<std::uint8_t> Maskable(const std::vector<std::uint8_t>& square, int size) {
  const int inner = size * 3 / 5;
  const auto small = icon::ScaleSquare(square, inner);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  const int at = (size - inner) / 2;
  for (int y = 0; y < inner; ++y)
    for (int x = 0; x < inner; ++x) {
      const std::uint8_t* from = &small[(static_cast<std::size_t>(y) * inner + x) * 4];
      std::uint8_t* to = &rgba[(static_cast<std::size_t>(y + at) * size + x + at) * 4];
      for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>(from[c] * from[3] / 255);
    }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  const bool maskable = argc > 1 && std::string(argv[1]) == "--maskable";
  if (maskable) {
    --argc;
    ++argv;
  }
  if (argc < 3 || argc % 2 == 0) return Usage();
  devices::script::Reset();
  machine::ResetMachine();
  const auto square = icon::PatternSquare(kIconShape);
  for (int i = 1; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*argv[i] == '\0' || *end != '\0' || size < 16 || size > 1024) return Usage();
    const std::filesystem::path file = argv[i + 1];
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    const auto rgba = maskable ? Maskable(square, static_cast<int>(size)) : icon::ScaleSquare(square, static_cast<int>(size));
    const bool header = file.extension() == ".h";
    if (!(header ? WriteHeader(file.string(), rgba, static_cast<int>(size))
                 : icon::WriteRgbaPng(file.string(), rgba, static_cast<int>(size)))) {
      std::fprintf(stderr, "mozaikon-icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
