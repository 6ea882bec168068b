// gamescreens OUT_DIR [--frames]
//
// Renders, under the scripted device, the tile sheet as BuildTiles leaves
// it, the empty play screen, and a scripted game from its first piece to
// its score box, each to PNG at 1x and 3x in OUT_DIR. With --frames it also
// writes every frame of that game (frame-NNNN-TIMEms.png).
#include <cstdio>
#include <cstring>
#include <string>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/script.h"
#include "platform/timing.h"

namespace {

std::string outDir;

bool Write(const std::string& name, const std::uint8_t* pixels) {
  const bool ok = gfx::WritePng(outDir + "/" + name + ".png", pixels, 1) &&
                  gfx::WritePng(outDir + "/" + name + "-3x.png", pixels, 3);
  if (!ok) std::fprintf(stderr, "gamescreens: cannot write %s in %s\n", name.c_str(), outDir.c_str());
  return ok;
}

// Runs `body` as the program would; the exit code it ends with (0 when it returns).
template <class F>
int Run(F body) {
  try {
    body();
  } catch (const rt::ProgramExit& e) {
    return e.code;
  }
  return 0;
}

// The scripted game: a fixed time of day (so fixed pieces) and keys from a
// fixed generator: mostly sideways moves and turns, a few stray keys.
void ScriptGame() {
  script::SetTimeOfDay(9u * 3600u * 1000u);
  rt::SeedRandom(2024);
  std::uint64_t t = 0;
  for (int i = 0; i < 1500; ++i) {
    t += 40 + static_cast<std::uint64_t>(rt::RandomBelow(500));
    const int pick = rt::RandomBelow(10);
    rt::KeyPress key = pick < 3   ? script::Extended(75)
                       : pick < 6 ? script::Extended(77)
                       : pick < 9 ? script::Char(' ')
                                  : script::Char('x');
    script::PushKeyAt(t, key);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gamescreens OUT_DIR [--frames]\n");
    return 2;
  }
  outDir = argv[1];
  const bool frames = argc > 2 && std::strcmp(argv[2], "--frames") == 0;

  script::Reset();
  rt::ResetRuntime();
  gfx::ResetGraphics();
  ResetGameState();

  if (Run(BuildTiles) != 0 || !Write("tiles", gfx::Pixels())) return 1;
  if (Run(DrawGameScreen) != 0 || !Write("playscreen", gfx::Pixels())) return 1;

  int frame = 0;
  if (frames)
    script::OnPresent([&](const std::uint8_t* pixels, bool, std::uint64_t atMs) {
      char name[64];
      std::snprintf(name, sizeof name, "frame-%04d-%06llums", frame++,
                    static_cast<unsigned long long>(atMs));
      gfx::WritePng(outDir + "/" + name + ".png", pixels, 1);
    });
  ScriptGame();
  Score = 0;
  FallDelay = 300;
  ClearBoard();
  const int code = Run([] {
    DrawGameScreen();
    PlayGame();
  });
  script::OnPresent(nullptr);
  if (!Write("game-over", gfx::Pixels())) return 1;
  std::printf("game ended with code %d at %llu ms, score %d\n", code,
              static_cast<unsigned long long>(script::Now()), Score);
  return 0;
}
