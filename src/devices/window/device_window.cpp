// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window device, linked into the game: SDL2 events, the window's own
// keys (Alt+Enter, F12's picture and the title's word of it, Pause),
// standing still, the pointer, waits, the stop signals, clocks and the
// console. The window's picture is in device_window_screen.cpp, the key
// mapping in device_window_keys.cpp, the gamepads in device_window_pad.cpp.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "devices/device.h"
#include "base/exit_codes.h"
#include "base/files.h"
#include "devices/window/device_window.h"
#include "devices/window/device_window_keys.h"
#include "devices/window/device_window_options.h"
#include "devices/window/device_window_pad.h"

namespace {

// --- stop signals ----------------------------------------------------------
// SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGQUIT end the program
// with exit code 0, through its own ending, so a recording gets its end line
// and the window's settings are kept. The handler only notes the signal and
// writes a byte into a pipe that every sleep also watches, so a signal that
// comes while the program sleeps wakes it. Calls are not restarted after
// it: an open or a read that blocks (a recording on a FIFO or a pipe)
// returns, and its caller looks for the stop.
// A stop signal's console and recording writes never wait for a reader that
// does not read (a pipe into a stalled program): from the signal until the
// program next waits for an event, `stopping` stands and writes go only as
// far as they can at once.
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t stopping = 0;
int signalPipe[2] = {-1, -1};
// A sleep's time-out may end late by the kernel's slack for it: for a
// thread that is not real-time, a thousandth of the time left (a
// two-hundredth under a positive nice value), at most 100 ms, or the
// thread's own timer slack where that is larger (set to a nanosecond).
int pollSlackDivisor = 1000;

void OnStopSignal(int) {
  const int saved = errno;
  stopRequested = 1;
  stopping = 1;
  if (signalPipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
  }
  errno = saved;
}

// Runs before main: a closed or full standard output, or a file grown to
// the size limit (ulimit -f), must show up as a failed write, not end the
// process.
struct SignalSetup {
  SignalSetup() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    if (pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) signalPipe[0] = signalPipe[1] = -1;
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    errno = 0;
    if (getpriority(PRIO_PROCESS, 0) > 0 && errno == 0) pollSlackDivisor = 200;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(stop, &sa, nullptr);
    base::WatchForStop(signalPipe[0], &stopping);
    // These signals are ours: SDL must not turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  }
} signalSetup;

// True (once) when a stop signal has come since the last look.
bool TakeStop() {
  if (!stopRequested) return false;
  stopRequested = 0;  // a program run again in this process starts afresh
  stopping = 1;       // the program ends now: its last writes do not wait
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
  bool paused = false;       // by the Pause key, until it or another key comes
  bool unfocused = false;    // the window lost the focus, until it comes back
  bool goOnUnfocused = false;  // a lost focus does not stand the program still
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
  if (Still()) {
    still.since = Now();
    devices::window::ReleasePads();  // a held direction repeats no more
  } else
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

// --- the device's own times ---------------------------------------------------
// The title's sign of a saved picture and the pointer's hiding end at times
// of their own. A sleep ends no later than the earliest of them, so each
// costs one wake-up, at its end, and none while it runs.
constexpr std::int64_t kNoTime = -1;
constexpr std::int64_t kTitleSignUs = 2000000;  // "saved NAME" stays this long
constexpr std::int64_t kPointerRestUs = 1000000;  // a pointer at rest this long hides
std::int64_t titleUntil = kNoTime;
std::int64_t pointerHidesAt = kNoTime;

std::int64_t Earlier(std::int64_t a, std::int64_t b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

// The earliest time the device has something of its own to do; kNoTime for none.
std::int64_t OwnDeadline() {
  return Earlier(Earlier(titleUntil, pointerHidesAt), devices::window::PadRepeatDue());
}

// --- the pointer -------------------------------------------------------------------
// Hidden while a game is under way (the program waits on the clock, as only
// the play loop does) and in full screen; a move shows it until it rests.
bool playing = false;
bool pointerShown = true;

void ShowPointer(bool shown) {
  if (shown == pointerShown || devices::window::Window() == nullptr) return;
  pointerShown = shown;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool PointerWanted() { return !playing && !devices::window::IsFullscreen(); }

// After anything that may change whether the pointer is wanted.
void FollowPointerRules() {
  if (PointerWanted()) {
    pointerHidesAt = kNoTime;
    ShowPointer(true);
  } else if (pointerHidesAt == kNoTime) {
    ShowPointer(false);
  }
}

void OnPointerMoved() {
  ShowPointer(true);
  pointerHidesAt = PointerWanted() ? kNoTime : Now() + kPointerRestUs;
}

void ToggleFullscreen() {
  devices::window::ToggleFullscreen();
  pointerHidesAt = kNoTime;
  FollowPointerRules();
}

// The window's title: under X11 both its names, as SDL would write them.
void SetTitle(const std::string& utf8, const std::string& latin1) {
  if (devices::window::Window() == nullptr || devices::window::X11SetTitle(utf8, latin1)) return;
  SDL_SetWindowTitle(devices::window::Window(), utf8.c_str());
}

// F12: the frame the window shows goes to whoever saves pictures, and the
// title says where it went.
devices::window::PictureSaver pictureSaver = nullptr;

void SavePicture() {
  if (pictureSaver == nullptr) return;
  const std::string path = pictureSaver(devices::window::ShownPixels(), devices::window::ShownPalette());
  if (path.empty() || devices::window::Window() == nullptr) return;
  const std::string name = path.substr(path.rfind('/') + 1);
  SetTitle("Mozaikon \u2014 saved " + name, "Mozaikon - saved " + name);
  titleUntil = Now() + kTitleSignUs;
}

// Key presses from the pads (`repeat`: of a held direction). They count as
// keys: a fresh one ends a pause; none counts while the window has lost the
// focus.
void PadPresses(const std::vector<devices::KeyPress>& presses, bool repeat) {
  for (const devices::KeyPress& k : presses) {
    if (still.unfocused || (still.paused && repeat)) continue;
    if (still.paused) SetStill(false, false);
    pending.push_back(KeyEvent(k));
  }
}

// Ends what is due of the device's own times.
void RunOwnTimes() {
  const std::int64_t now = Now();
  if (titleUntil != kNoTime && now >= titleUntil) {
    titleUntil = kNoTime;
    SetTitle("Mozaikon", "Mozaikon");
  }
  if (pointerHidesAt != kNoTime && now >= pointerHidesAt) {
    pointerHidesAt = kNoTime;
    if (!PointerWanted()) ShowPointer(false);
  }
  std::vector<devices::KeyPress> repeat;
  devices::window::TakePadRepeat(now, repeat);
  PadPresses(repeat, true);
}

// A key-down: the window's own keys act here, the game's are queued. Pause
// toggles: pressed during a pause it ends it, and it is the only key a
// pause swallows. While paused, F12 takes the picture of the game as it
// stands and Alt+Enter switches full screen, and the pause goes on (the
// player paused to look, and may want that picture); any other key that is
// not a modifier ends the pause and counts as pressed.
void HandleKeyDown(const SDL_KeyboardEvent& k) {
  const SDL_Keycode sym = k.keysym.sym;
  const bool fresh = k.repeat == 0;
  SetStill(still.paused, false);  // keys come only to the window with the focus
  if (still.paused) {
    if (!fresh || devices::window::IsModifierKey(sym)) return;
    switch (devices::window::MapKeyDown(sym, k.keysym.mod, k.keysym.scancode).kind) {
      case devices::window::KeyAction::kPause: SetStill(false, still.unfocused); return;
      case devices::window::KeyAction::kScreenshot: SavePicture(); return;
      case devices::window::KeyAction::kToggleFullscreen: ToggleFullscreen(); return;
      default: SetStill(false, still.unfocused); break;
    }
  }
  const devices::window::KeyAction a = translator.KeyDown(sym, k.keysym.mod, k.keysym.scancode);
  switch (a.kind) {
    case devices::window::KeyAction::kKey: pending.push_back(KeyEvent(a.key)); break;
    case devices::window::KeyAction::kToggleFullscreen:
      if (fresh) ToggleFullscreen();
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
    case SDL_MOUSEMOTION: OnPointerMoved(); break;
    case SDL_TEXTINPUT:
      if (still.paused) break;
      for (const devices::KeyPress& k : translator.Text(e.text.text)) pending.push_back(KeyEvent(k));
      break;
    default: {
      std::vector<devices::KeyPress> presses;
      if (devices::window::HandlePadEvent(e, Now(), presses)) PadPresses(presses, false);
      break;
    }
  }
}

// Events handed to the device behind SDL's queue (devices::window::DeliverEvent),
// after the ones SDL held before them: taken before SDL's next ones.
std::vector<SDL_Event> delivered;

// --- the display connection --------------------------------------------------
// Under X11 and Wayland the program sleeps on the display's connection
// itself (and the pads' files), and SDL is asked for events only when
// something came there: a sleep or a look that finds nothing new costs no
// call of SDL's.
int DisplayFd() {
  const int x11 = devices::window::X11ConnectionFd();
  return x11 >= 0 ? x11 : devices::window::WaylandConnectionFd();
}

// Two things SDL hands out later than it reads them, and when: a change
// of focus under X11 (SDL holds it 200 ms, in case it is undone), and a
// held key's next repeat under Wayland (SDL makes the repeats itself, from
// the compositor's figures). kNoTime: nothing due.
std::int64_t focusDue = kNoTime, repeatDue = kNoTime;
int focusComing = 0;  // the change held back: +1 gained, -1 lost
constexpr std::int64_t kFocusHeldUs = 250000;

// The key SDL repeats under Wayland: the last pressed that is held.
struct HeldKey {
  SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
  std::uint32_t since = 0;  // SDL's milliseconds
  std::uint32_t repeats = 0;
};
HeldKey held;

void NoteHeldKey(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN && devices::window::IsModifierKey(e.key.keysym.sym)) return;
  if (e.type == SDL_KEYDOWN && e.key.repeat == 0)
    held = {e.key.keysym.scancode, e.key.timestamp, 0};
  else if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == held.code)
    ++held.repeats;
  else if ((e.type == SDL_KEYUP && e.key.keysym.scancode == held.code) ||
           (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
    held = HeldKey{};
}

void PlanRepeat() {
  int rate = 0, delay = 0;
  if (held.code == SDL_SCANCODE_UNKNOWN || !devices::window::WaylandKeyRepeat(rate, delay)) {
    repeatDue = kNoTime;
    return;
  }
  const std::uint32_t due = held.since + static_cast<std::uint32_t>(delay) + held.repeats * (1000u / rate);
  // A millisecond after SDL's clock reaches it, so that SDL finds it due.
  const std::int64_t inUs = static_cast<std::int32_t>(due - SDL_GetTicks()) * std::int64_t{1000} + 1000;
  repeatDue = Now() + std::max<std::int64_t>(inUs, 1000);
}

// Takes every event SDL holds into `pending`. Under X11 and Wayland only
// when something came (`readable`: a sleep or a look saw it), events read
// already wait, or something SDL holds back is due.
void TakeEvents(bool readable = false) {
  if (devices::window::Window() == nullptr) return;
  if (!delivered.empty()) {
    bool repaint = false;
    for (const SDL_Event& e : std::exchange(delivered, {})) {
      NoteHeldKey(e);
      Handle(e, repaint);
    }
    if (repaint) devices::window::Repaint();
  }
  if (DisplayFd() >= 0) {
    const std::int64_t now = Now();
    const bool x11 = devices::window::X11ConnectionFd() >= 0;
    const bool queued = x11 ? devices::window::X11EventsQueued() : devices::window::WaylandEventsQueued();
    const bool due = Earlier(focusDue, repeatDue) != kNoTime && now >= Earlier(focusDue, repeatDue);
    if (!readable && !queued && !due) return;
    const int focus = x11 && readable ? devices::window::X11FocusChangeComing() : 0;
    if (focus != 0) {
      focusComing = focus;
      focusDue = now + kFocusHeldUs;
    } else if (focusDue != kNoTime && now >= focusDue) {
      focusDue = kNoTime;
    }
  }
  SDL_PumpEvents();
  bool repaint = false;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    NoteHeldKey(e);
    Handle(e, repaint);
  }
  PlanRepeat();
  // SDL is asked again for a change of focus it holds back only where it
  // would change the window's standing still (a key has ended it, say).
  if ((focusComing > 0 && !still.unfocused) || (focusComing < 0 && (still.unfocused || still.goOnUnfocused)))
    focusDue = kNoTime;
  if (repaint) devices::window::Repaint();
}

// The next event for the program: a stop first (a signal, or the X server
// gone), then what SDL gave; while the program stands still, only a close.
bool NextEvent(devices::Event& out) {
  if (TakeStop()) {
    out = EndEvent(devices::Event::kStop);
    return true;
  }
  if (devices::window::X11ConnectionLost() || devices::window::WaylandConnectionLost()) {
    static bool said = false;
    if (!said)
      devices::WriteError(devices::window::X11ConnectionLost()
                              ? "mozaikon: the display has gone (its X server ended)\n"
                              : "mozaikon: the display has gone (its compositor ended)\n");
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

// Under X11 and Wayland a frame goes to the screen when the program next
// sleeps: the frames it presents while it goes on without sleeping (a key
// read that finds a key, the drawing after it) go together, as one
// rectangle, which nobody could have told apart on the screen. A program
// that goes on looking without sleeping has its frames shown once the
// first of them is this old.
constexpr std::int64_t kHeldMostUs = 2000;
std::int64_t heldSince = 0;

void ShowHeldFrameIfOld() {
  if (devices::window::FrameHeld() && Now() - heldSince >= kHeldMostUs) devices::window::ShowHeldFrame();
}

// The time-out for a sleep of `leftUs`, aimed early by the kernel's slack
// for it (see pollSlackDivisor), so that the sleep ends at its deadline: a
// thousandth of 400 ms is 0.4 ms. A sleep that ends early (the kernel may
// end it anywhere within its slack) sleeps again for the rest.
std::int64_t PollTimeoutUs(std::int64_t leftUs) {
  if (leftUs <= 0) return 0;
  constexpr std::int64_t kMostSlackUs = 100000;
  return leftUs - std::min(kMostSlackUs, leftUs / (pollSlackDivisor + 1));
}

// Sleeps on the signal pipe, the display connection (when there is one)
// and the pads' files until one has something or the clock reaches
// `deadline` (negative: no limit; `look`: only looks): one sleep, ended at
// the deadline by the poll's own time-out, aimed for its slack.
// True when the connection or a pad has something for SDL (under Wayland:
// the connection was read, and holds SDL's events).
bool SleepOnFiles(std::int64_t deadline, bool look = false) {
  if (look) ShowHeldFrameIfOld();
  else devices::window::ShowHeldFrame();
  const bool wayland = devices::window::WaylandLinked();
  if (wayland && !devices::window::WaylandBeginSleep()) return true;  // SDL has events to take first
  // The X library may have read events while it wrote (here, or in SDL):
  // they wait in its queue, and would not wake a sleep on the connection.
  devices::window::X11Flush();
  if (devices::window::X11EventsQueued()) return true;
  constexpr int kMostPadFds = 8;
  pollfd fds[2 + kMostPadFds];
  int n = 0;
  fds[n++] = {signalPipe[0], POLLIN, 0};
  fds[n++] = {DisplayFd(), POLLIN, 0};
  int padFds[kMostPadFds];
  const int pads = devices::window::PadWaitFds(padFds, kMostPadFds);
  for (int i = 0; i < pads; ++i) fds[n++] = {padFds[i], POLLIN, 0};
  if (look) deadline = Now();
  if (deadline >= 0) {
    const std::int64_t us = PollTimeoutUs(deadline - Now());
    const timespec limit{us / 1000000, (us % 1000000) * 1000};
    ppoll(fds, n, &limit, nullptr);
  } else {
    ppoll(fds, n, nullptr, nullptr);
  }
  bool padInput = false;
  for (int i = 2; i < 2 + pads; ++i) padInput |= fds[i].revents != 0;
  if (padInput) devices::window::PadFdsReadable();
  const bool display = (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  if (!wayland) return padInput || display;
  devices::window::WaylandEndSleep(display);
  return padInput || devices::window::WaylandEventsQueued();
}

// When the last sleep ended with nothing new, and for how long after that
// it stands for a look.
std::int64_t lastSleepEnd = 0;
constexpr std::int64_t kJustLookedUs = 500;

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
  playing = false;
  FollowPointerRules();
  devices::window::ReleasePads();
  if (titleUntil != kNoTime) SetTitle("Mozaikon", "Mozaikon");
  titleUntil = kNoTime;
  pending.clear();
  delivered.clear();
  translator = KeyTranslator{};
  held = HeldKey{};
}

void GoOnUnfocused(bool on) { still.goOnUnfocused = on; }

const char* WaitMethod() { return X11ConnectionFd() >= 0 ? "x11" : WaylandLinked() ? "wayland" : "sdl"; }

void DeliverEvent(const SDL_Event& e) {
  SDL_PumpEvents();
  SDL_Event queued;
  while (SDL_PeepEvents(&queued, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) delivered.push_back(queued);
  delivered.push_back(e);
}
}  // namespace devices::window

namespace devices {

int OpenDisplay() {
  if (devices::window::Window() != nullptr) return 0;
  std::string why;
  if (!devices::window::OpenWindow(why)) {
    WriteError("mozaikon: cannot open a display: " + (why.empty() ? std::string("unknown reason") : why) + "\n");
    return -2;
  }
  devices::window::StartPads();
  return 0;
}

void Present(const std::uint8_t* pixels, const std::uint32_t* palette, const Area& changed) {
  const bool wasHeld = devices::window::FrameHeld();
  devices::window::ShowFrame(pixels, palette, changed);
  if (DisplayFd() < 0) devices::window::ShowHeldFrame();
  else if (!wasHeld) heldSince = Now();
}

Event WaitEvent(std::int64_t timeoutUs) {
  stopping = 0;  // the program goes on (a stop still to come sets it again)
  Event e;
  RunOwnTimes();
  if (timeoutUs != 0) {  // a delay: a game is under way; a key read: a menu or a page
    playing = timeoutUs > 0;
    FollowPointerRules();
  }
  ShowHeldFrameIfOld();
  if (NextEvent(e)) return e;
  const std::int64_t start = Now();
  if (devices::window::Window() != nullptr && DisplayFd() < 0) {  // SDL's own wait
    TakeEvents();
    if (NextEvent(e) || timeoutUs == 0) return e;
    std::int64_t left = -1;  // no limit; also while the program stands still, as its clock does
    if (timeoutUs > 0 && !Still()) {
      left = timeoutUs - (Now() - start);
      if (left <= 0) return e;
    }
    // The device's own times end a sleep too (the program then sees kNone).
    const std::int64_t until = Earlier(left < 0 ? -1 : start + timeoutUs, OwnDeadline());
    SleepInSdl(until < 0 ? -1 : std::max<std::int64_t>(0, until - Now()));
    TakeEvents();
    RunOwnTimes();
    NextEvent(e);
    return e;
  }
  // What SDL holds already comes without a sleep; a look reads what came,
  // unless a sleep has just looked (it ended this very moment, and found
  // nothing: a look now would find the same).
  if (timeoutUs == 0 && start - lastSleepEnd < kJustLookedUs) {
    lastSleepEnd = 0;
    TakeEvents();
  } else {
    TakeEvents(timeoutUs == 0 && SleepOnFiles(0, true));
  }
  if (NextEvent(e) || timeoutUs == 0) return e;
  for (;;) {
    std::int64_t deadline = -1;  // no limit; also while the program stands still, as its clock does
    if (timeoutUs > 0 && !Still()) {
      deadline = start + timeoutUs;
      if (Now() >= deadline) return e;
    }
    // The device's own times, and what SDL holds back, end a sleep early:
    // their work done, it sleeps on.
    const std::int64_t own = Earlier(Earlier(OwnDeadline(), focusDue), repeatDue);
    const bool early = own != kNoTime && (deadline < 0 || own < deadline);
    const bool readable = SleepOnFiles(early ? own : deadline);
    lastSleepEnd = readable ? 0 : Now();
    TakeEvents(readable);
    RunOwnTimes();
    if (NextEvent(e) || !early) return e;
  }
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

}  // namespace devices
