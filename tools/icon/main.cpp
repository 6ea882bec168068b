// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// mozaikon-icon: renders the desktop icon at build time from the game's own
// tile artwork, drawn under the scripted device.
//
//   mozaikon-icon SIZE FILE [SIZE FILE]...
//
// writes shape 2's square as a SIZE x SIZE PNG to each FILE, making its folder;
// a FILE ending in ".h" gets the RGBA pixels as a C++ header instead, for the
// window device to set as the window's icon.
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

bool WriteHeader(const std::string& path, const std::vector<std::uint8_t>& rgba, int size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "// The window's icon, " << size << " x " << size
      << " RGBA pixels row by row: drawn by mozaikon-icon from the game's tiles\n"
         "// at build time. Generated; do not edit.\n"
         "#pragma once\n#include <cstdint>\n\nnamespace devices::window {\n\n"
      << "constexpr int kIconSize = " << size << ";\n"
      << "constexpr std::uint8_t kIconRgba[" << rgba.size() << "] = {";
  for (std::size_t i = 0; i < rgba.size(); ++i) out << (i % 16 == 0 ? "\n   " : "") << ' ' << int{rgba[i]} << ',';
  out << "\n};\n\n}  // namespace devices::window\n";
  out.close();
  return static_cast<bool>(out);
}

int Usage() {
  std::fputs("usage: mozaikon-icon SIZE FILE [SIZE FILE]...\n"
             "Writes the game's icon as a SIZE x SIZE PNG to each FILE (SIZE 16..1024);\n"
             "a FILE ending in .h gets its RGBA pixels as a C++ header.\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
    const auto rgba = icon::ScaleSquare(square, static_cast<int>(size));
    const bool header = file.extension() == ".h";
    if (!(header ? WriteHeader(file.string(), rgba, static_cast<int>(size))
                 : icon::WriteRgbaPng(file.string(), rgba, static_cast<int>(size)))) {
      std::fprintf(stderr, "mozaikon-icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
