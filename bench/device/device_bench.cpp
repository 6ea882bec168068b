// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The window device measured: the period of a 50 ms delay with a present
// before each wait (as the play loop's fall step does), and of the longer
// delays the speeds use; the cost of one present; the processor time spent
// while blocked in a key read. Needs a display.
//   bench_device [seconds blocked in the key read, default 10]
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/device.h"
#include "devices/window/device_window.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"
#include "machine/delay.h"
#include "machine/random.h"

namespace {

struct Stats {
  double median, p99, max;
};

Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))]; };
  return {at(0.5), at(0.99), v.back()};
}

double ResidentMiB() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Something new on the canvas, so that the next present has a frame to show.
void Scribble(int n) {
  machine::SetColour(1 + n % 15);
  machine::DrawLine(0, n % 480, 639, (n * 7) % 480);
}

// Sizes the window and waits until the device sees the new size.
bool ResizeWindow(int w, int h) {
  SDL_SetWindowSize(devices::window::Window(), w, h);
  for (int i = 0; i < 100; ++i) {
    devices::WaitEvent(10000);
    SDL_Surface* s = SDL_GetWindowSurface(devices::window::Window());
    if (s != nullptr && s->w == w && s->h == h) return true;
  }
  return false;
}

Stats PresentCost(int frames) {
  std::vector<double> ms;
  for (int n = 0; n < frames; ++n) {
    Scribble(n);
    const std::uint64_t t0 = devices::Micros();
    devices::Present(machine::Pixels(), machine::kPalette, {});
    devices::window::ShowHeldFrame();  // shown now, as when the program sleeps
    ms.push_back((devices::Micros() - t0) / 1e3);
  }
  return Summarise(ms);
}

// The error of `count` delays of `ms` milliseconds, each from its start to
// its end (it presents a changed frame first, as a fall step's does).
Stats DelayError(int ms, int count) {
  std::vector<double> err;
  for (int n = 0; n < count; ++n) {
    Scribble(n);
    const std::uint64_t start = devices::Micros();
    machine::Pause(static_cast<std::uint16_t>(ms));
    err.push_back((static_cast<double>(devices::Micros() - start) - ms * 1000.0) / 1e3);
  }
  return Summarise(err);
}

void Row(const char* what, const Stats& s, const char* note = "") {
  std::printf("| %-34s | %8.3f | %8.3f | %8.3f | %s\n", what, s.median, s.p99, s.max, note);
}

}  // namespace

int main(int argc, char** argv) {
  const double blockedSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  machine::EnterGraphics();
  if (machine::EntryResult() != 0) {
    std::fprintf(stderr, "bench_device: %s\n", machine::GraphicsErrorText(machine::EntryResult()).c_str());
    return 1;
  }
  devices::WaitEvent(0);
  std::printf("window device: video driver %s, waits on %s, resident %.1f MiB after opening\n\n",
              SDL_GetCurrentVideoDriver(), devices::window::WaitMethod(), ResidentMiB());
  std::printf("| %-34s | %8s | %8s | %8s |\n", "measure (ms)", "median", "p99", "max");
  std::printf("|%s|----------|----------|----------|\n", std::string(36, '-').c_str());

  Row("present, window 640 x 480", PresentCost(300));
  if (ResizeWindow(1280, 960)) Row("present, window 1280 x 960", PresentCost(300));
  ResizeWindow(640, 480);

  Row("delay 50: its error", DelayError(50, 200), "200 waits");
  Row("delay 300: its error", DelayError(300, 20), "20 waits");
  Row("delay 400: its error", DelayError(400, 20), "20 waits");

  // A blocked key read, ended by SIGTERM from a helper thread (the program's
  // end unwinds to here).
  std::thread stopper([blockedSeconds] {
    std::this_thread::sleep_for(std::chrono::duration<double>(blockedSeconds));
    kill(getpid(), SIGTERM);
  });
  const double cpu0 = CpuMs();
  const std::uint64_t t0 = devices::Micros();
  int code = -1;
  try {
    machine::TakeKeyCode();
  } catch (const machine::ProgramExit& e) {
    code = e.code;
  }
  const double wallMs = (devices::Micros() - t0) / 1e3, cpuMs = CpuMs() - cpu0;
  stopper.join();
  std::printf("\nblocked in a key read for %.1f s: %.1f ms of processor time (%.3f%%); SIGTERM ended it with code %d\n",
              wallMs / 1e3, cpuMs, 100.0 * cpuMs / wallMs, code);
  return 0;
}
