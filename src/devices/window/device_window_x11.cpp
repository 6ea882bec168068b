// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window's X11 connection: for sleeping on it, for putting the
// window's surface on the screen without SDL's round trip to the server at
// every present, and for asking whether a window manager is there to make
// the window full screen. Kept apart
// because the X headers define names (KeyPress among them) that the rest of
// the device uses for its own. The X library's calls are looked up in the
// copy SDL has loaded, so the game links no X library of its own.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>
#include <time.h>

#include <string>
#include <type_traits>
#include <vector>

#include "devices/window/device_window.h"

namespace devices::window {
namespace {

struct XCalls {
  int (*eventsQueued)(Display*, int);
  int (*flush)(Display*);
  void (*send)(Display*, const char*, long);  // the X library's own flush, which reads nothing
  Status (*getWindowAttributes)(Display*, ::Window, XWindowAttributes*);
  GC (*createGc)(Display*, Drawable, unsigned long, XGCValues*);
  XImage* (*createImage)(Display*, Visual*, unsigned, int, int, char*, unsigned, unsigned, int, int);
  int (*putImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
  Atom (*internAtom)(Display*, const char*, Bool);
  int (*getWindowProperty)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**);
  int (*free)(void*);
  int (*sync)(Display*, Bool);
  XErrorHandler (*setErrorHandler)(XErrorHandler);
  XIOErrorHandler (*setIOErrorHandler)(XIOErrorHandler);
  void (*setIOErrorExitHandler)(Display*, XIOErrorExitHandler, void*);
  Bool (*checkIfEvent)(Display*, XEvent*, Bool (*)(Display*, XEvent*, XPointer), XPointer);
  Status (*sendEvent)(Display*, ::Window, Bool, long, XEvent*);
  int (*changeProperty)(Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int);
};
XCalls x{};
Display* display = nullptr;
::Window xwindow = 0;

// The surface's pixels seen as an X image, made again when SDL makes the
// surface again (after a resize).
struct SurfaceImage {
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  XImage* image = nullptr;
  void* pixels = nullptr;  // the surface it was made for
  int w = 0, h = 0, pitch = 0;
};
SurfaceImage shown;

XImage* ImageOf(SDL_Surface* s) {
  SurfaceImage& m = shown;
  if (m.image != nullptr && m.pixels == s->pixels && m.w == s->w && m.h == s->h && m.pitch == s->pitch)
    return m.image;
  if (m.image != nullptr) {
    m.image->data = nullptr;  // the surface's, not ours to free
    m.image->f.destroy_image(m.image);
  }
  m.image = x.createImage(display, m.visual, static_cast<unsigned>(m.depth), ZPixmap, 0, static_cast<char*>(s->pixels),
                          static_cast<unsigned>(s->w), static_cast<unsigned>(s->h), 32, s->pitch);
  m.pixels = s->pixels;
  m.w = s->w;
  m.h = s->h;
  m.pitch = s->pitch;
  return m.image;
}

bool lost = false;

// The X server has gone. The X library would say so in its own words and
// end the process; these handlers only note it and return, so the library
// leaves the connection dead and the program ends on its own path, keeping
// its window's settings.
int OnConnectionLost(Display*) {
  lost = true;
  return 0;
}
void OnConnectionLostExit(Display*, void*) { lost = true; }

// Errors of our own property reads (a window manager's check window that is
// gone, say) must not reach SDL's or the X library's handler, which end the
// process.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The 32-bit items of a window's property (Window and Atom values), or none.
std::vector<unsigned long> Property(::Window w, Atom name, Atom type) {
  std::vector<unsigned long> items;
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (x.getWindowProperty(display, w, name, 0, 1024, False, type, &actualType, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    if (actualType == type && format == 32) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);  // 32-bit items come as longs
      items.assign(values, values + count);
    }
    x.free(data);
  }
  return items;
}

}  // namespace

bool LinkX11(SDL_Window* window) {
  if (display != nullptr) return true;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  // A copy loaded before SDL's (a tool preloaded to watch the calls) comes first.
  auto get = [lib](auto& fn, const char* name) {
    void* f = dlsym(RTLD_DEFAULT, name);
    if (f == nullptr && lib != nullptr) f = dlsym(lib, name);
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(f);
    return fn != nullptr;
  };
  // The X library's inner flush (see X11Flush); XFlush where it lacks one.
  if (!get(x.send, "_XSend")) x.send = nullptr;
  if (!(get(x.eventsQueued, "XEventsQueued") && get(x.flush, "XFlush") &&
        get(x.getWindowAttributes, "XGetWindowAttributes") && get(x.createGc, "XCreateGC") &&
        get(x.createImage, "XCreateImage") && get(x.putImage, "XPutImage") && get(x.internAtom, "XInternAtom") &&
        get(x.getWindowProperty, "XGetWindowProperty") && get(x.free, "XFree") && get(x.sync, "XSync") &&
        get(x.setErrorHandler, "XSetErrorHandler") && get(x.checkIfEvent, "XCheckIfEvent") &&
        get(x.sendEvent, "XSendEvent") && get(x.changeProperty, "XChangeProperty")))
    return false;
  XWindowAttributes attributes{};
  if (x.getWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  shown.visual = attributes.visual;
  shown.depth = attributes.depth;
  shown.gc = x.createGc(display, xwindow, 0, nullptr);
  // An X library older than 1.7 has no exit handler: there its own ending stays.
  if (get(x.setIOErrorHandler, "XSetIOErrorHandler") && get(x.setIOErrorExitHandler, "XSetIOErrorExitHandler")) {
    x.setIOErrorHandler(OnConnectionLost);
    x.setIOErrorExitHandler(display, OnConnectionLostExit, nullptr);
  }
  return true;
}

int X11ConnectionFd() { return display != nullptr && !lost ? ConnectionNumber(display) : -1; }

bool X11EventsQueued() { return display != nullptr && !lost && x.eventsQueued(display, QueuedAlready) > 0; }

namespace {
// The request number when the X library last wrote everything out for us.
unsigned long flushedAt = 0;
}  // namespace

// XFlush reads the connection twice after it writes, whether anything came
// or not. A write alone is the X library's inner flush; but while it waits
// to write, the connection's reader takes in what came meanwhile, which a
// sleep on the connection would then never see: so after a write, one read
// moves that into the queue, where the wait looks.
void X11Flush() {
  if (display == nullptr || lost || NextRequest(display) == flushedAt) return;
  if (x.send != nullptr) {
    x.send(display, nullptr, 0);
    x.eventsQueued(display, QueuedAfterReading);
  } else {
    x.flush(display);
  }
  flushedAt = NextRequest(display);
}

// The request goes out at once; the server answers nothing, and the
// surface may be written again as soon as this returns, since the pixels
// travel in the request.
bool X11PutSurface(SDL_Surface* s, const SDL_Rect& r) {
  if (lost) return true;  // nothing to show it on
  if (display == nullptr || shown.gc == nullptr || s->format->BytesPerPixel != 4) return false;
  XImage* image = ImageOf(s);
  if (image == nullptr) return false;
  x.putImage(display, xwindow, shown.gc, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
             static_cast<unsigned>(r.h));
  X11Flush();
  return true;
}

bool X11ConnectionLost() { return lost; }

namespace {
// Looks at each event in the X library's queue, takes none.
Bool NoteFocusChange(Display*, XEvent* e, XPointer seen) {
  if (e->type == FocusIn || e->type == FocusOut) *reinterpret_cast<int*>(seen) = e->type == FocusIn ? 1 : -1;
  return False;
}
}  // namespace

// The X library reads the connection into its queue once, while it looks
// (the read SDL's pump would make first), and flushes nothing new.
int X11FocusChangeComing() {
  if (display == nullptr || lost) return 0;
  int seen = 0;
  XEvent unused;
  x.checkIfEvent(display, &unused, NoteFocusChange, reinterpret_cast<XPointer>(&seen));
  return seen;
}

// The window manager is asked for the frame it will put around the window
// (the EWMH's frame-extents request, which a window not yet shown may make)
// and answers by setting a property on it, at once: it is looked for a few
// times within a tenth of a second, once, when the window opens.
bool X11FrameExtents(int& left, int& right, int& top, int& bottom) {
  if (display == nullptr || lost) return false;
  const ::Window root = DefaultRootWindow(display);
  const Atom request = x.internAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  const Atom extents = x.internAtom(display, "_NET_FRAME_EXTENTS", False);
  const Atom supported = x.internAtom(display, "_NET_SUPPORTED", False);
  bool asks = false;
  for (unsigned long atom : Property(root, supported, XA_ATOM)) asks |= atom == request;
  if (!asks) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xwindow;
  e.xclient.message_type = request;
  e.xclient.format = 32;
  x.sendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  for (int look = 0; look < 10; ++look) {
    x.sync(display, False);
    const std::vector<unsigned long> sides = Property(xwindow, extents, XA_CARDINAL);
    if (sides.size() == 4) {
      left = static_cast<int>(sides[0]);
      right = static_cast<int>(sides[1]);
      top = static_cast<int>(sides[2]);
      bottom = static_cast<int>(sides[3]);
      return true;
    }
    const timespec tenMs{0, 10000000};
    nanosleep(&tenMs, nullptr);
  }
  return false;
}

bool X11SetTitle(const std::string& utf8, const std::string& latin1) {
  if (display == nullptr || lost) return false;
  const Atom name = x.internAtom(display, "_NET_WM_NAME", False);
  const Atom utf8String = x.internAtom(display, "UTF8_STRING", False);
  x.changeProperty(display, xwindow, name, utf8String, 8, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  x.changeProperty(display, xwindow, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
  x.flush(display);
  return true;
}

bool X11WindowManagerDoesFullscreen() {
  if (display == nullptr || lost) return false;
  const ::Window root = DefaultRootWindow(display);
  const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom supported = x.internAtom(display, "_NET_SUPPORTED", False);
  const Atom fullscreen = x.internAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  x.sync(display, False);
  const XErrorHandler before = x.setErrorHandler(IgnoreError);
  // A running window manager names its check window on the root, and the
  // window names itself: a name left behind by one that is gone does not.
  const std::vector<unsigned long> wm = Property(root, check, XA_WINDOW);
  bool running = false;
  if (wm.size() == 1) {
    const std::vector<unsigned long> self = Property(wm[0], check, XA_WINDOW);
    running = self.size() == 1 && self[0] == wm[0];
  }
  bool does = false;
  if (running)
    for (unsigned long atom : Property(root, supported, XA_ATOM)) does |= atom == fullscreen;
  x.sync(display, False);  // errors of the reads above come in before the handler goes back
  x.setErrorHandler(before);
  return does;
}

}  // namespace devices::window
