// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Inside the window device: the SDL2 window and how canvas frames are put
// on it. Shared by the device's files, its tests and its benchmark; the
// rest of the program knows only device.h.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

namespace devices {
struct Area;  // device.h (not included here: the X headers' names clash with it)
}

namespace devices::window {

// Where the canvas goes in a window of w x h pixels.
struct Placement {
  int x, y, w, h;
};

// The canvas scaled by the largest whole factor that fits, centred with black
// bands around it; a window smaller than the canvas gets it shrunk to fit,
// still with square pixels. Empty for an empty window.
Placement PlaceCanvas(int windowW, int windowH);

// Writes one pixel of a three- or one-byte surface format: `value` as
// SDL_MapRGB gives it for that format, laid out as SDL lays it out.
void PutPixelBytes(std::uint8_t* at, std::uint32_t value, int bytesPerPixel);

// The whole factor for a new window: the largest that fits in about 85% of
// the desktop's usable area, at least 1.
int InitialScale(int usableW, int usableH);

// Opens the window (titled "Mozaikon") unless it is open; false, with the
// reason in `why`, when no display can be had.
bool OpenWindow(std::string& why);

// The window, or null before it opens.
SDL_Window* Window();

// Keeps a copy of the frame (640 x 480 colour indices, low four bits
// count) and its 16-colour palette, and what changed since the screen last
// showed it, which ShowHeldFrame paints; null pixels paint the black text
// screen at once.
void ShowFrame(const std::uint8_t* pixels, const std::uint32_t* palette, const devices::Area& changed);

// Paints what the frames kept since the last paint changed, if anything.
void ShowHeldFrame();
bool FrameHeld();

// The last frame kept (null while the black text screen shows) and its palette.
const std::uint8_t* ShownPixels();
const std::uint32_t* ShownPalette();

// Paints the last frame again (after an expose or a resize), or black when
// graphics mode is off.
void Repaint();

// Switches between the window and the whole desktop. Where no window
// manager makes windows full screen (bare X11), the window itself is moved
// and sized to cover the screen, and put back the same way.
void ToggleFullscreen();
bool IsFullscreen();

// Paints the picture dimmed (the program stands still) or as it is. Only
// the window's painting changes; the frame kept is untouched.
void SetDimmed(bool dimmed);

// The largest whole factor at which the canvas fits in w x h, at least 1.
int LargestScale(int w, int h);

// Under X11, finds `window`'s display connection so that waits can sleep
// on it; false on other video systems (waits then use SDL's own).
bool LinkX11(SDL_Window* window);
// The X11 connection's file descriptor, -1 when not linked.
int X11ConnectionFd();
// True when events were read from the connection already and wait in the
// X library (they would not wake a sleep on it); reads nothing.
bool X11EventsQueued();
// Sends the X11 requests still in the X library's buffer.
void X11Flush();
// Puts rectangle r of the window's surface on the screen with no round
// trip to the X server; false when not linked (SDL then shows it).
bool X11PutSurface(SDL_Surface* s, const SDL_Rect& r);
// True once the X server has gone (the connection is dead; the device
// then ends the program).
bool X11ConnectionLost();
// The frame a window manager will put around the window, in pixels on each
// side, asked for before the window first shows; false when none answers.
bool X11FrameExtents(int& left, int& right, int& top, int& bottom);
// Sets the window's title: `utf8` for window managers that read the
// Unicode name, `latin1` (the same in Latin-1) for the older ones. SDL 2.26
// writes only the older name, and in the C locale garbles what is not ASCII
// in it. False when not linked.
bool X11SetTitle(const std::string& utf8, const std::string& latin1);
// Whether a window manager runs that makes windows full screen when asked
// (it names _NET_WM_STATE_FULLSCREEN among what it supports).
bool X11WindowManagerDoesFullscreen();

// Under Wayland, takes the display connection and the window surface SDL
// made, to present through shared-memory buffers of our own and to sleep
// on the connection; false, with the reason in `why`, where the compositor
// lacks what that needs (SDL's own path is then used).
bool LinkWayland(SDL_Window* window, std::string& why);
void UnlinkWayland();
bool WaylandLinked();
// The connection's file descriptor, -1 when not linked.
int WaylandConnectionFd();
// The buffer to paint the picture into for a window of windowW x windowH
// with the picture at `p` (PlaceCanvas): a surface of the picture's own
// size, brought up to date with what was shown; `p` becomes the picture's
// place in it (all of it). `whole` says whether all of it is to be painted
// (the window surface then commits too), and is set when all of it must
// be. Null when none can be had.
SDL_Surface* WaylandPictureSurface(int windowW, int windowH, Placement& p, bool& whole);
// Sends rectangle r of the buffer just painted to the compositor.
void WaylandPresent(const SDL_Rect& r);
// Before a sleep on the connection: false when SDL has events to take
// first (then no sleep); true, and the connection is to be read after the
// sleep with WaylandEndSleep (readable: the sleep saw data).
bool WaylandBeginSleep();
void WaylandEndSleep(bool readable);
// Whether events wait for SDL, read already. Reads nothing.
bool WaylandEventsQueued();
bool WaylandConnectionLost();
// How held keys repeat (SDL repeats them itself when its events are
// taken): false when they do not.
bool WaylandKeyRepeat(int& rateHz, int& delayMs);

// Under X11, the last change of focus among the events read from the
// connection and not yet taken by SDL (SDL hands those out only a moment
// later): +1 the window gains it, -1 it loses it, 0 none. Reads the
// connection once: call it when a sleep saw data.
int X11FocusChangeComing();

// Hands the device one event as if SDL had queued it after every event it
// holds now, on the thread that reads events; it is taken in with them. For
// tests: with SDL 2 over SDL 3, a text event pushed into SDL's queue comes
// out without its text.
void DeliverEvent(const SDL_Event& e);

// Forgets every event not handed out yet and ends standing still, as for
// a program that starts afresh in this process (tests).
void ResetInput();

// How the device sleeps: "x11" or "wayland" (the display connection and the
// signal pipe, to the microsecond) or "sdl" (SDL's own wait, in slices).
const char* WaitMethod();

}  // namespace devices::window
