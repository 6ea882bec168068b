// mozaikon-icon: renders the desktop icon at build time from the game's own
// tile artwork, drawn under the scripted device.
//
//   mozaikon-icon SIZE FILE [SIZE FILE]...
//
// writes shape 2's square as a SIZE x SIZE PNG to each FILE, making its folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "icon.h"
#include "platform/platform.h"
#include "platform/runtime.h"
#include "platform/device_script.h"

namespace {

constexpr int kIconShape = 2;

int Usage() {
  std::fputs("usage: mozaikon-icon SIZE FILE [SIZE FILE]...\n"
             "Writes the game's icon as a SIZE x SIZE PNG to each FILE (SIZE 16..1024).\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) return Usage();
  script::Reset();
  rt::ResetPlatform();
  const auto square = icon::PatternSquare(kIconShape);
  for (int i = 1; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*argv[i] == '\0' || *end != '\0' || size < 16 || size > 1024) return Usage();
    const std::filesystem::path file = argv[i + 1];
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    if (!icon::WriteRgbaPng(file.string(), icon::ScaleSquare(square, static_cast<int>(size)),
                            static_cast<int>(size))) {
      std::fprintf(stderr, "mozaikon-icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
