// The window's X11 connection, for sleeping on it. Kept apart because the
// X headers define names (KeyPress among them) that the rest of the device
// uses for its own.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "platform/device_window.h"

namespace windev {
namespace {

using XPendingFn = int (*)(Display*);
Display* display = nullptr;
XPendingFn pending = nullptr;

}  // namespace

bool LinkX11() {
  if (display != nullptr) return true;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (Window() == nullptr || !SDL_GetWindowWMInfo(Window(), &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  // XPending, from the X library SDL has loaded.
  void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  void* sym = dlsym(lib != nullptr ? lib : RTLD_DEFAULT, "XPending");
  if (sym == nullptr) return false;
  pending = reinterpret_cast<XPendingFn>(sym);
  display = info.info.x11.display;
  return true;
}

int X11ConnectionFd() { return display != nullptr ? ConnectionNumber(display) : -1; }

bool X11EventsQueued() { return display != nullptr && pending(display) > 0; }

}  // namespace windev
