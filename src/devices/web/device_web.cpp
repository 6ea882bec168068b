// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The web page's device, linked into the browser edition (emscripten): the
// C++ half of the page. The other half, page/main.js and the modules it
// imports, owns the canvas, the key events, the clock and the console
// lines; this file turns frames into the canvas's pixels (at the next wait,
// when the browser can show them), keeps the keys the page hands over and
// blocks the program (through Asyncify) until a key comes or time passes,
// so the browser runs meanwhile and a blocked key read costs nothing.
#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "devices/device.h"
#include "base/keys.h"
#include "devices/web/device_web_frame.h"
#include "devices/web/device_web_keys.h"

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

namespace {

bool opened = false;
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
// `modifiers`: 1 Alt, 2 Ctrl, 4 Meta, 8 held down (repeated). Returns 1 when
// the browser must leave the key alone, plus 2 when it toggles full screen,
// plus 4 when it brought the program a key.
EMSCRIPTEN_KEEPALIVE int moz_web_key(int modifiers) {
  devices::web::KeyDown e;
  e.key = Text(keyText, kKeyTextBytes - 1);
  e.code = Text(keyText + kKeyTextBytes, kKeyTextBytes - 1);
  e.alt = (modifiers & 1) != 0;
  e.ctrl = (modifiers & 2) != 0;
  e.meta = (modifiers & 4) != 0;
  e.repeat = (modifiers & 8) != 0;
  const devices::web::KeyResult r = devices::web::MapKeyDown(e);
  const bool key = r.action.kind == base::KeyAction::kKey;
  if (key) keys.push_back(r.action.key);
  return (r.keepFromPage ? 1 : 0) | (r.action.kind == base::KeyAction::kToggleFullscreen ? 2 : 0) |
         (key ? 4 : 0);
}

// The program is about to start again on a cleared canvas: keys nobody read
// are forgotten, and the first frame is put whole.
EMSCRIPTEN_KEEPALIVE void moz_web_restart() {
  keys.clear();
  pending.due = false;
  shown.valid = false;
}

}  // extern "C"

namespace devices {

// The browser edition is built without C++ exceptions, which would make its
// code half as large again: the page ends the program instead, leaving the
// whole of it at once. Nothing of it is cleaned up, as a PC program's end
// leaves the screen as it was.
void EndProgram(int code) {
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
  // The wait counts from here, not from after the frame is put.
  const double start = moz_page_micros();
  PutPendingFrame();
  if (keys.empty() && timeoutUs != 0) moz_page_wait(timeoutUs < 0 ? -1.0 : start + static_cast<double>(timeoutUs));
  if (!keys.empty()) {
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
