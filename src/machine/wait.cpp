// The program's waits. See wait.h.
#include "machine/wait.h"

#include "machine/graphics.h"
#include "machine/runtime.h"
#include "session/screenshot.h"

namespace rt {
namespace {

// Acts on what is not the game's: an ending ends the program, and a
// screenshot is saved here, so the game sees neither.
device::Event Checked(const device::Event& e) {
  if (e.kind == device::Event::kClose || e.kind == device::Event::kStop) EndProgram(e.exitCode);
  if (e.kind == device::Event::kScreenshot) {
    gfx::SaveScreenshot();
    return {};
  }
  return e;
}

}  // namespace

device::Event ShowAndWait(std::int64_t timeoutUs) {
  gfx::PresentFrame();
  return Checked(device::WaitEvent(timeoutUs));
}

device::Event LookForEvent(std::int64_t timeoutUs) { return Checked(device::WaitEvent(timeoutUs)); }

}  // namespace rt
