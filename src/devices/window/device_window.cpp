// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window device, linked into the game: SDL2 events, the window's own
// keys (Alt+Enter, F12's picture, Pause), standing still, waits, the stop signals,
// clocks and the console. The window's picture is in
// device_window_screen.cpp, the key mapping in device_window_keys.cpp.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "devices/device.h"
#include "base/files.h"
#include "base/exit_codes.h"
#include "devices/window/device_window.h"
#include "devices/window/device_window_keys.h"
#include "devices/window/device_window_options.h"

namespace {

// --- stop signals ----------------------------------------------------------
// SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGQUIT end the program
// with exit code 0, through its own ending, so a recording gets its end line
// and the window's settings are kept. The handler only notes the signal and
// writes a byte into a pipe that every sleep also watches, so a signal that
// comes while the program sleeps wakes it. Calls are not restarted after
// it: an open or a read that blocks (a recording on a FIFO or a pipe)
// returns, and its caller looks for the stop.
volatile std::sig_atomic_t stopRequested = 0;
int signalPipe[2] = {-1, -1};
int deadlineTimer = -1;  // a timer file that becomes readable at a delay's end

void OnStopSignal(int) {
  const int saved = errno;
  stopRequested = 1;
  if (signalPipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
  }
  errno = saved;
}

// Runs before main: a closed or full standard output must show up as a
// failed write, not end the process.
struct SignalSetup {
  SignalSetup() {
    std::signal(SIGPIPE, SIG_IGN);
    if (pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) signalPipe[0] = signalPipe[1] = -1;
    deadlineTimer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(stop, &sa, nullptr);
    // These signals are ours: SDL must not turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  }
} signalSetup;

// True (once) when a stop signal has come since the last look.
bool TakeStop() {
  if (!stopRequested) return false;
  stopRequested = 0;  // a program run again in this process starts afresh
  if (signalPipe[0] >= 0) {
    char buf[64];
    while (read(signalPipe[0], buf, sizeof buf) > 0) {
    }
  }
  return true;
}

std::int64_t Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1000000 + t.tv_nsec / 1000;
}

// --- standing still ----------------------------------------------------------
// The Pause key, or the window's losing the focus, stands the program still:
// the picture stays (dimmed), no key reaches the program, waits do not end,
// and the clock the program reads stands too, so a delay goes on where it
// stood and a piece never falls unseen. A close or a stop still ends it.
struct StillState {
  bool paused = false;       // by the Pause key, until the next key
  bool unfocused = false;    // the window lost the focus, until it comes back
  bool goOnUnfocused = false;  // a lost focus does not stand the program still
  bool swallowText = false;  // the key that ended a pause may still type its text
  std::int64_t since = 0;    // when the program began to stand still
  std::int64_t stood = 0;    // how long it stood still before, in all
};
StillState still;

bool Still() { return still.paused || still.unfocused; }

void SetStill(bool paused, bool unfocused) {
  const bool was = Still();
  still.paused = paused;
  still.unfocused = unfocused;
  if (Still() == was) return;
  if (Still())
    still.since = Now();
  else
    still.stood += Now() - still.since;
  devices::window::SetDimmed(Still());
}

// --- events ----------------------------------------------------------------
devices::window::KeyTranslator translator;
std::deque<devices::Event> pending;  // taken from SDL, not yet handed out

devices::Event KeyEvent(devices::KeyPress key) {
  devices::Event e;
  e.kind = devices::Event::kKey;
  e.key = key;
  return e;
}

devices::Event EndEvent(devices::Event::Kind kind) {
  devices::Event e;
  e.kind = kind;
  e.exitCode = base::kOk;
  return e;
}

// F12: the frame the window shows goes to whoever saves pictures.
devices::window::PictureSaver pictureSaver = nullptr;

void SavePicture() {
  if (pictureSaver != nullptr) pictureSaver(devices::window::ShownPixels(), devices::window::ShownPalette());
}

// A key-down: the window's own keys act here, the game's are queued. While
// paused, F12 takes the picture of the game as it stands and the pause goes
// on (the player paused to look, and may want that picture); the next other
// key that is not a modifier ends the pause and is swallowed, its text with it.
void HandleKeyDown(const SDL_KeyboardEvent& k) {
  const SDL_Keycode sym = k.keysym.sym;
  const bool fresh = k.repeat == 0, modifier = devices::window::IsModifierKey(sym);
  SetStill(still.paused, false);  // keys come only to the window with the focus
  if (still.paused) {
    if (!fresh || modifier || sym == SDLK_PAUSE) return;
    if (devices::window::MapKeyDown(sym, k.keysym.mod).kind == devices::window::KeyAction::kScreenshot) {
      SavePicture();
      return;
    }
    SetStill(false, still.unfocused);
    still.swallowText = true;
    return;
  }
  still.swallowText = false;
  const devices::window::KeyAction a = translator.KeyDown(sym, k.keysym.mod);
  switch (a.kind) {
    case devices::window::KeyAction::kKey: pending.push_back(KeyEvent(a.key)); break;
    case devices::window::KeyAction::kToggleFullscreen:
      if (fresh) devices::window::ToggleFullscreen();
      break;
    case devices::window::KeyAction::kScreenshot:
      if (fresh) SavePicture();
      break;
    case devices::window::KeyAction::kPause:
      if (fresh) SetStill(true, still.unfocused);
      break;
    case devices::window::KeyAction::kNone: break;
  }
}

// Turns one SDL event into what the program sees, if anything.
void Handle(const SDL_Event& e, bool& repaint) {
  switch (e.type) {
    case SDL_QUIT: pending.push_back(EndEvent(devices::Event::kClose)); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: pending.push_back(EndEvent(devices::Event::kClose)); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: repaint = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetStill(still.paused, !still.goOnUnfocused); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetStill(still.paused, false); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: HandleKeyDown(e.key); break;
    case SDL_TEXTINPUT:
      if (still.paused) break;
      if (still.swallowText) {  // the text of the key that ended the pause
        still.swallowText = false;
        break;
      }
      for (const devices::KeyPress& k : translator.Text(e.text.text)) pending.push_back(KeyEvent(k));
      break;
    default: break;
  }
}

// Until when SDL is asked for events even when the X11 connection has
// nothing new: SDL holds some back (a focus change, a moment later) and
// reads more while it answers others, where a sleep on the connection
// would not see them. Past it, a wait with nothing to read costs no call.
std::int64_t pumpUntil = 0;
constexpr std::int64_t kPumpAfterUs = 1000000;

// Takes every event SDL holds into `pending`; under X11, only when the
// connection has something, or had lately (`readable`: a sleep saw it).
void TakeEvents(bool readable = false) {
  if (devices::window::Window() == nullptr) return;
  if (devices::window::X11ConnectionFd() >= 0) {
    if (!readable && !devices::window::X11EventsQueued() && Now() >= pumpUntil) {
      pollfd fd{devices::window::X11ConnectionFd(), POLLIN, 0};
      if (poll(&fd, 1, 0) <= 0) return;
    }
    pumpUntil = Now() + kPumpAfterUs;
  }
  SDL_PumpEvents();
  bool repaint = false;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e, repaint);
  if (repaint) devices::window::Repaint();
}

// The next event for the program: a stop first (a signal, or the X server
// gone), then what SDL gave; while the program stands still, only a close.
bool NextEvent(devices::Event& out) {
  if (TakeStop()) {
    out = EndEvent(devices::Event::kStop);
    return true;
  }
  if (devices::window::X11ConnectionLost()) {
    static bool said = false;
    if (!said) devices::WriteError("Mozaikon: the display has gone (its X server ended)\n");
    said = true;
    out = EndEvent(devices::Event::kStop);
    out.exitCode = base::kFailed;
    return true;
  }
  if (Still()) {
    for (auto it = pending.begin(); it != pending.end(); ++it)
      if (it->kind == devices::Event::kClose) {
        out = *it;
        pending.erase(it);
        return true;
      }
    return false;
  }
  if (pending.empty()) return false;
  out = pending.front();
  pending.pop_front();
  return true;
}

// Sleeps on the signal pipe and the X11 connection (when there is one)
// until one has something or the clock reaches `deadline` (negative: no
// limit): one sleep, ended at the deadline by a timer file, which the kernel
// runs to the microsecond, where a poll's own time-out may run late by a
// thousandth of its length. True when the connection has something.
bool SleepOnFiles(std::int64_t deadline) {
  pollfd fds[3] = {{signalPipe[0], POLLIN, 0}, {devices::window::X11ConnectionFd(), POLLIN, 0}, {-1, POLLIN, 0}};
  if (deadline >= 0 && deadlineTimer >= 0) {
    const itimerspec at{{0, 0}, {deadline / 1000000, (deadline % 1000000) * 1000}};
    if (timerfd_settime(deadlineTimer, TFD_TIMER_ABSTIME, &at, nullptr) == 0) fds[2].fd = deadlineTimer;
  }
  if (deadline >= 0 && fds[2].fd < 0) {  // no timer file: the poll's own time-out
    const std::int64_t us = std::max<std::int64_t>(0, deadline - Now());
    const timespec limit{us / 1000000, (us % 1000000) * 1000};
    ppoll(fds, 2, &limit, nullptr);
  } else {
    ppoll(fds, 3, nullptr, nullptr);
  }
  return (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// Other video systems: SDL's own wait, which takes milliseconds, in slices
// of at most 50 ms so that a stop signal is seen soon; the last two
// milliseconds are a precise sleep.
void SleepInSdl(std::int64_t timeoutUs) {
  constexpr std::int64_t kSliceUs = 50000;
  if (timeoutUs < 0 || timeoutUs >= 2000) {
    const std::int64_t us = timeoutUs < 0 ? kSliceUs : std::min(kSliceUs, timeoutUs - 1000);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(us / 1000));
    return;
  }
  const std::int64_t until = Now() + timeoutUs;
  const timespec at{until / 1000000, (until % 1000000) * 1000};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

}  // namespace

namespace devices::window {
void SetPictureSaver(PictureSaver saver) { pictureSaver = saver; }

void ResetInput() {
  SetStill(false, false);  // the clock goes on from where it stood
  still.swallowText = false;
  pending.clear();
  translator = KeyTranslator{};
}

void GoOnUnfocused(bool on) { still.goOnUnfocused = on; }

const char* WaitMethod() { return X11ConnectionFd() >= 0 ? "x11" : "sdl"; }
}  // namespace devices::window

namespace devices {

int OpenDisplay() {
  if (devices::window::Window() != nullptr) return 0;
  std::string why;
  if (!devices::window::OpenWindow(why)) {
    WriteError("Mozaikon: cannot open a display: " + (why.empty() ? std::string("unknown reason") : why) + "\n");
    return -2;
  }
  return 0;
}

void Present(const std::uint8_t* pixels, const std::uint32_t* palette, const Area& changed) {
  devices::window::ShowFrame(pixels, palette, changed);
}

Event WaitEvent(std::int64_t timeoutUs) {
  Event e;
  if (NextEvent(e)) return e;
  const std::int64_t start = Now();
  TakeEvents();
  if (NextEvent(e) || timeoutUs == 0) return e;
  std::int64_t left = -1;  // no limit; also while the program stands still, as its clock does
  if (timeoutUs > 0 && !Still()) {
    left = timeoutUs - (Now() - start);
    if (left <= 0) return e;
  }
  if (devices::window::Window() == nullptr || devices::window::X11ConnectionFd() >= 0) {
    devices::window::X11Flush();
    // Events already read from the connection would not wake the sleep.
    const bool readable = devices::window::X11EventsQueued() || SleepOnFiles(left < 0 ? -1 : start + timeoutUs);
    TakeEvents(readable);
  } else {
    SleepInSdl(left);
    TakeEvents();
  }
  NextEvent(e);
  return e;
}

// Time the program stood still is left out.
std::uint64_t Micros() {
  const std::int64_t now = Now();
  return static_cast<std::uint64_t>(now - still.stood - (Still() ? now - still.since : 0));
}

std::uint32_t TimeOfDayMs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  tm local{};
  localtime_r(&t.tv_sec, &local);
  const std::uint32_t seconds = (local.tm_hour * 60u + local.tm_min) * 60u + local.tm_sec;
  return (seconds * 1000u + static_cast<std::uint32_t>(t.tv_nsec / 1000000)) % (24u * 3600u * 1000u);
}

bool WriteConsole(std::string_view text) { return base::WriteAll(STDOUT_FILENO, text); }

void WriteError(std::string_view text) { base::WriteAll(STDERR_FILENO, text); }

}  // namespace devices
