// The platform as a whole. See platform.h.
#include "platform/platform.h"

#include "platform/font_files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/runtime.h"

namespace rt {

// Calls each module's reset in turn, and turns a ProgramExit thrown anywhere inside a program body
// into a plain exit code.
void ResetPlatform() {
  gfx::ResetGraphics();
  gfx::text::ResetFonts();
  ResetKeyboard();
  ResetRandom();
}

int RunProgram(const std::function<void()>& body) {
  try {
    // Other exceptions pass through to the caller.
    body();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return 0;
}

}  // namespace rt
