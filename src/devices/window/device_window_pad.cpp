// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Gamepads. See device_window_pad.h.
#include "devices/window/device_window_pad.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <map>

#include "base/keys.h"

namespace devices::window {
namespace {

// The four directions, as the arrow keys they stand for.
enum Direction { kUp, kDown, kLeft, kRight, kDirections };
constexpr base::NamedKey kArrow[kDirections] = {base::NamedKey::kUp, base::NamedKey::kDown, base::NamedKey::kLeft,
                                                base::NamedKey::kRight};

// A held key on a PC repeats after half a second, then 30 times a second.
constexpr std::int64_t kRepeatDelayUs = 500000;
constexpr std::int64_t kRepeatEveryUs = 1000000 / 30;

// The stick counts as pushed past half way, and as let go under a third of
// the way, so that a stick held near the line does not flicker.
constexpr int kStickOn = 16384, kStickOff = 10923;

// One open pad: SDL's controller, its device opened once more for the wait
// to sleep on (-1 for a pad without one, as SDL's virtual ones), and what it
// holds.
struct Pad {
  SDL_GameController* controller = nullptr;
  int fd = -1;
  std::array<bool, kDirections> dpad{}, stick{};
};

struct PadState {
  bool started = false;
  int folderWatch = -1;  // inotify on /dev/input: pads coming and going
  std::map<SDL_JoystickID, Pad> pads;
  int repeating = -1;  // the direction that repeats, the last one pressed
  std::int64_t repeatAt = -1;
};
PadState state;

bool Held(int d) {
  for (const auto& [id, pad] : state.pads)
    if (pad.dpad[d] || pad.stick[d]) return true;
  return false;
}

// Sets one source of a direction; a direction held by no source before
// gives its arrow key, and one held by none after stops its repeat.
void SetDirection(Pad& pad, std::array<bool, kDirections> Pad::*source, int d, bool on, std::int64_t now,
                  std::vector<devices::KeyPress>& out) {
  if ((pad.*source)[d] == on) return;
  const bool before = Held(d);
  (pad.*source)[d] = on;
  if (on && !before) {
    out.push_back(base::PressOf(kArrow[d]));
    state.repeating = d;
    state.repeatAt = now + kRepeatDelayUs;
  } else if (!on && !Held(d) && state.repeating == d) {
    state.repeating = -1;
    state.repeatAt = -1;
  }
}

void Open(int index) {
  SDL_GameController* c = SDL_GameControllerOpen(index);
  if (c == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (state.pads.count(id) != 0) {  // already open: SDL counts its openings
    SDL_GameControllerClose(c);
    return;
  }
  Pad pad;
  pad.controller = c;
  if (const char* path = SDL_GameControllerPath(c); path != nullptr && *path != '\0')
    pad.fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  state.pads[id] = pad;
}

void Close(SDL_JoystickID id, std::int64_t now, std::vector<devices::KeyPress>& out) {
  const auto it = state.pads.find(id);
  if (it == state.pads.end()) return;
  for (int d = 0; d < kDirections; ++d) {
    SetDirection(it->second, &Pad::dpad, d, false, now, out);
    SetDirection(it->second, &Pad::stick, d, false, now, out);
  }
  if (it->second.fd >= 0) close(it->second.fd);
  SDL_GameControllerClose(it->second.controller);
  state.pads.erase(it);
}

// Reads what is waiting; false when the file has gone bad (the pad pulled
// out: SDL lets it go when the input folder says so).
bool Drain(int fd) {
  char buf[1024];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
  }
  return n == 0 || errno == EAGAIN || errno == EINTR;
}

}  // namespace

bool StartPads() {
  if (state.started) return true;
  // Every pad through the kernel's input devices, which the wait can sleep
  // on (SDL's own USB and Bluetooth drivers read other files), found by
  // watching the input folder, as the wait does too (udev would tell SDL
  // through a socket of its own, later than the folder tells the wait).
  SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  SDL_SetHint("SDL_JOYSTICK_DISABLE_UDEV", "1");
  // Pad input comes to the window device whatever has the focus; it drops
  // what comes while the window has lost it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  state.started = true;
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch >= 0 &&
      inotify_add_watch(watch, "/dev/input", IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
    close(watch);
    state.folderWatch = -1;
  } else {
    state.folderWatch = watch;
  }
  return true;
}

bool HandlePadEvent(const SDL_Event& e, std::int64_t now, std::vector<devices::KeyPress>& out) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which, now, out); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto it = state.pads.find(e.cbutton.which);
      if (it == state.pads.end()) return true;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: SetDirection(it->second, &Pad::dpad, kUp, down, now, out); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: SetDirection(it->second, &Pad::dpad, kDown, down, now, out); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: SetDirection(it->second, &Pad::dpad, kLeft, down, now, out); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: SetDirection(it->second, &Pad::dpad, kRight, down, now, out); break;
        case SDL_CONTROLLER_BUTTON_A:
          if (down) out.push_back(base::PressOf(base::NamedKey::kSpace));
          break;
        case SDL_CONTROLLER_BUTTON_START:
          if (down) out.push_back(base::PressOf(base::NamedKey::kEnter));
          break;
        case SDL_CONTROLLER_BUTTON_BACK:
          if (down) out.push_back({'q', 0});
          break;
        default: break;
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto it = state.pads.find(e.caxis.which);
      if (it == state.pads.end()) return true;
      const int v = e.caxis.value;
      Pad& pad = it->second;
      auto follow = [&](int negative, int positive) {
        const bool wasNeg = pad.stick[negative], wasPos = pad.stick[positive];
        SetDirection(pad, &Pad::stick, negative, wasNeg ? v < -kStickOff : v <= -kStickOn, now, out);
        SetDirection(pad, &Pad::stick, positive, wasPos ? v > kStickOff : v >= kStickOn, now, out);
      };
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) follow(kLeft, kRight);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) follow(kUp, kDown);
      return true;
    }
    default: return false;
  }
}

std::int64_t PadRepeatDue() { return state.repeatAt; }

void TakePadRepeat(std::int64_t now, std::vector<devices::KeyPress>& out) {
  if (state.repeating < 0 || now < state.repeatAt) return;
  out.push_back(base::PressOf(kArrow[state.repeating]));
  state.repeatAt = std::max(state.repeatAt + kRepeatEveryUs, now + kRepeatEveryUs / 2);
}

void ReleasePads() {
  for (auto& [id, pad] : state.pads) pad.dpad = pad.stick = {};
  state.repeating = -1;
  state.repeatAt = -1;
}

int OpenPads() { return static_cast<int>(state.pads.size()); }

int PadWaitFds(int* fds, int max) {
  int n = 0;
  if (state.folderWatch >= 0 && n < max) fds[n++] = state.folderWatch;
  for (const auto& [id, pad] : state.pads)
    if (pad.fd >= 0 && n < max) fds[n++] = pad.fd;
  return n;
}

void PadFdsReadable() {
  if (state.folderWatch >= 0) Drain(state.folderWatch);
  for (auto& [id, pad] : state.pads)
    if (pad.fd >= 0 && !Drain(pad.fd)) {
      close(pad.fd);
      pad.fd = -1;
    }
}

}  // namespace devices::window
