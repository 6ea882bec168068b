// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The web page's device, linked into the browser edition (emscripten): the
// C++ half of the page. The other half, page/main.js and the modules it
// imports, owns the canvas, the key events, the clock and the console
// lines; this file turns frames into the canvas's pixels (at the next wait,
// when the browser can show them), keeps the keys the page hands over and
// blocks the program (through Asyncify) until a key comes or time passes,
// so the browser runs meanwhile and a blocked key read costs nothing. It
// also hands the page the screen's picture, the session's recording and a
// stop, and takes from it a recording to show (device_web_session.h).
#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "devices/device.h"
#include "base/keys.h"
#include "devices/web/device_web_frame.h"
#include "devices/web/device_web_keys.h"
#include "devices/web/device_web_session.h"

// --- the page's half, called from here ------------------------------------------

// Takes the canvas's 2D context; false when the page cannot draw.
EM_JS(int, moz_page_open, (), { return Module.mozPage.open() ? 1 : 0; });

// Puts columns `left` to `right` of rows `top` to `bottom` (both excluded)
// of a 640 x 480 RGBA frame on the canvas; the rest is as the last present
// left it.
EM_JS(void, moz_page_present, (const std::uint8_t* rgba, int left, int top, int right, int bottom), {
  Module.mozPage.present(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), left, top, right, bottom);
});

// Resolves when a key comes or the page's clock reaches `deadlineUs` (never
// while the page is hidden); a negative deadline waits for a key alone.
EM_ASYNC_JS(void, moz_page_wait, (double deadlineUs), { await Module.mozPage.wait(deadlineUs); });

// The page's clock in microseconds: it stands still while the page is hidden.
EM_JS(double, moz_page_micros, (), { return Module.mozPage.micros(); });

EM_JS(double, moz_page_time_of_day_ms, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});

// Ends the program with `code`: the C stack goes back to where it stood
// before the page called main, and a throw leaves every frame of the
// program at once (from a first run, or from one the page woke from a wait
// through Asyncify alike); the page takes it as the program's end.
EM_JS(void, moz_page_end_program, (int code, std::uintptr_t stackBase), {
  stackRestore(stackBase);
  throw { mozExitCode: code };
});

// Shows console text (UTF-8) under the canvas and in the browser's console.
EM_JS(void, moz_page_console, (const char* utf8, int length, int isError), {
  Module.mozPage.console(UTF8ToString(utf8, length), isError !== 0);
});

// Hands the page `length` bytes at `bytes` (a copy), as Module.mozTaken.
EM_JS(void, moz_page_take, (const char* bytes, int length), {
  Module.mozTaken = HEAPU8.slice(bytes, bytes + length);
});

namespace {

bool opened = false;
bool stopAsked = false;  // the page asked the program to end (moz_web_stop)
devices::web::SessionCalls sessionCalls;
std::deque<devices::KeyPress> keys;  // handed over by the page, not yet taken

devices::web::ShownFrame shown;
devices::web::PendingFrame pending;

// Where the page writes a key-down's key value and code (UTF-8, ended by 0).
constexpr std::size_t kKeyTextBytes = 64;
char keyText[2 * kKeyTextBytes] = {};

std::string_view Text(const char* s, std::size_t max) {
  std::size_t n = 0;
  while (n < max && s[n] != 0) ++n;
  return {s, n};
}

// A recording the page handed over to be shown at the next start.
struct ToShow {
  bool due = false;
  std::string bytes;
  char name[256] = {};  // UTF-8, ended by 0
};
ToShow toShow;

// Converts the pending frame's changed part and puts it on the canvas.
void PutPendingFrame() {
  const devices::Area put = devices::web::TakePending(pending, shown);
  if (put.left < put.right && put.top < put.bottom)
    moz_page_present(reinterpret_cast<const std::uint8_t*>(shown.rgba.data()), put.left, put.top, put.right,
                     put.bottom);
}

}  // namespace

// --- called by the page ----------------------------------------------------------

extern "C" {

// Where the page writes the key value (first half) and the code (second
// half) of a key-down before calling moz_web_key.
EMSCRIPTEN_KEEPALIVE char* moz_web_key_text() { return keyText; }

// Takes a key-down whose key value and code are in moz_web_key_text().
// `modifiers`: 1 Alt, 2 Ctrl, 4 Meta, 8 held down (repeated), 16 only say
// what the key is, handing the program nothing (the page stands still).
// Returns 1 when the browser must leave the key alone, plus 2 when it
// toggles full screen, plus 4 when it is a key of the program's (brought to
// it unless 16), plus 8 when it is Pause, plus 16 when it asks for a picture.
EMSCRIPTEN_KEEPALIVE int moz_web_key(int modifiers) {
  devices::web::KeyDown e;
  e.key = Text(keyText, kKeyTextBytes - 1);
  e.code = Text(keyText + kKeyTextBytes, kKeyTextBytes - 1);
  e.alt = (modifiers & 1) != 0;
  e.ctrl = (modifiers & 2) != 0;
  e.meta = (modifiers & 4) != 0;
  e.repeat = (modifiers & 8) != 0;
  const devices::web::KeyResult r = devices::web::MapKeyDown(e);
  using base::KeyAction;
  const bool key = r.action.kind == KeyAction::kKey;
  if (key && (modifiers & 16) == 0) keys.push_back(r.action.key);
  return (r.keepFromPage ? 1 : 0) | (r.action.kind == KeyAction::kToggleFullscreen ? 2 : 0) | (key ? 4 : 0) |
         (r.action.kind == KeyAction::kPause ? 8 : 0) | (r.action.kind == KeyAction::kScreenshot ? 16 : 0);
}

// The screen as the canvas shows it, for a picture: 16 palette entries
// (0xRRGGBB, four bytes each, little-endian) and then 640 x 480 colour
// indices, one byte each. The text screen is all colour 0.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* moz_web_picture() {
  static std::array<std::uint8_t, 16 * 4 + devices::kCanvasWidth * devices::kCanvasHeight> picture;
  std::memcpy(picture.data(), pending.palette.data(), 16 * 4);
  if (shown.valid)
    std::memcpy(picture.data() + 16 * 4, pending.pixels.data(), pending.pixels.size());
  else
    std::fill(picture.begin() + 16 * 4, picture.end(), 0);
  return picture.data();
}

// Hands the page the session's recording so far (Module.mozTaken).
EMSCRIPTEN_KEEPALIVE void moz_web_recording() {
  const std::string bytes = sessionCalls.recording != nullptr ? sessionCalls.recording() : std::string();
  moz_page_take(bytes.data(), static_cast<int>(bytes.size()));
}

// Room for a recording of `size` bytes to show at the next start, and (in
// moz_web_show_name()) for its name; the page writes both, then starts the
// program. Returns where the bytes go.
EMSCRIPTEN_KEEPALIVE char* moz_web_show(int size) {
  toShow.bytes.assign(static_cast<std::size_t>(size < 0 ? 0 : size), '\0');
  toShow.due = true;
  return toShow.bytes.data();
}
EMSCRIPTEN_KEEPALIVE char* moz_web_show_name() { return toShow.name; }

// The program is to end at its next wait, as a window's close ends it; the
// page wakes the wait.
EMSCRIPTEN_KEEPALIVE void moz_web_stop() { stopAsked = true; }

// The program is about to start again on a cleared canvas: keys nobody read
// are forgotten, and the first frame is put whole.
EMSCRIPTEN_KEEPALIVE void moz_web_restart() {
  keys.clear();
  stopAsked = false;
  pending.due = false;
  shown.valid = false;
}

}  // extern "C"

namespace devices::web {

void SetSessionCalls(const SessionCalls& calls) { sessionCalls = calls; }

bool TakeRecordingToShow(std::string& name, std::string& bytes) {
  if (!toShow.due) return false;
  toShow.due = false;
  name = Text(toShow.name, sizeof toShow.name - 1);
  bytes = std::move(toShow.bytes);
  toShow.bytes = {};
  return true;
}

}  // namespace devices::web

namespace devices {

// The browser edition is built without C++ exceptions, which would make its
// code half as large again: the page ends the program instead, leaving the
// whole of it at once. Nothing of it is cleaned up, as a PC program's end
// leaves the screen as it was; the entry keeps what it must of the session
// first (once: an ending that itself ends the program is not asked again).
void EndProgram(int code) {
  if (auto ending = std::exchange(sessionCalls.ending, nullptr)) {
    code = ending(code, stopAsked);
    sessionCalls.ending = ending;
  }
  moz_page_end_program(code, emscripten_stack_get_base());
  __builtin_unreachable();
}

int OpenDisplay() {
  if (opened) return 0;
  if (moz_page_open() == 0) {
    WriteError("mozaikon: cannot open a display: the page's canvas gives no 2D drawing context\n");
    return -2;
  }
  opened = true;
  return 0;
}

void Present(const std::uint8_t* pixels, const std::uint32_t* palette, const Area& changed) {
  if (opened) pending.Add(pixels, palette, changed);
}

Event WaitEvent(std::int64_t timeoutUs) {
  Event e;
  if (stopAsked) {  // as a closed window ends the desktop's program
    e.kind = Event::kClose;
    return e;
  }
  // The wait counts from here, not from after the frame is put.
  const double start = moz_page_micros();
  PutPendingFrame();
  if (keys.empty() && timeoutUs != 0) moz_page_wait(timeoutUs < 0 ? -1.0 : start + static_cast<double>(timeoutUs));
  if (stopAsked) {
    e.kind = Event::kClose;
  } else if (!keys.empty()) {
    e.kind = Event::kKey;
    e.key = keys.front();
    keys.pop_front();
  }
  return e;
}

std::uint64_t Micros() { return static_cast<std::uint64_t>(moz_page_micros()); }

std::uint32_t TimeOfDayMs() { return static_cast<std::uint32_t>(moz_page_time_of_day_ms()) % (24u * 3600u * 1000u); }

bool WriteConsole(std::string_view text) {
  const std::string utf8 = base::Cp437ToUtf8(text);
  moz_page_console(utf8.data(), static_cast<int>(utf8.size()), 0);
  return true;
}

void WriteError(std::string_view text) {
  const std::string utf8 = base::Cp437ToUtf8(text);
  moz_page_console(utf8.data(), static_cast<int>(utf8.size()), 1);
}

}  // namespace devices
