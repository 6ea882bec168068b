// The game in its window with "--record FILE [--force]" or "--play FILE",
// for the end-to-end tests while the game's own command line does not take
// these options yet.
#include <string>
#include <vector>

#include "shell/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if ((a.size() == 2 || (a.size() == 3 && a[2] == "--force")) && a[0] == "--record")
    return RunRecorded(a[1], a.size() == 3);
  if (a.size() == 2 && a[0] == "--play") return PlayRecording(a[1]);
  return 2;
}
