// The display device: the only code that touches the machine. Two
// implementations of this header are picked at link time: the SDL2 window
// (device_window*.cpp) for the game, the scripted device (device_script*.cpp)
// for tests and tools.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace device {

constexpr int kCanvasWidth = 640;
constexpr int kCanvasHeight = 480;

// Called at each entry into graphics mode. Opens the window on the first
// call and keeps it; returns 0, or a graphics result code (-2 when no
// display can be opened, after one line on standard error saying why).
int OpenDisplay();

// Shows `pixels` (640 x 480 colour indices, row-major) when `graphicsOn`,
// or the black text screen when not.
void Present(const std::uint8_t* pixels, bool graphicsOn);

// Takes pending events (keys, close requests) in without blocking.
void PollEvents();

// Blocks until an event arrives or `timeoutUs` microseconds pass; a
// negative timeout waits for as long as it takes. Keys go to rt::PushKey.
// It may return early; callers loop on the clock.
void WaitEvents(std::int64_t timeoutUs);

// Microseconds from a fixed point; only differences count.
std::uint64_t Micros();

// The time of day in milliseconds since midnight.
std::uint32_t TimeOfDayMs();

// Writes console text (standard output); false when the write failed.
bool WriteConsole(std::string_view text);

// Writes diagnostic text on standard error.
void WriteError(std::string_view text);

// False when the heap must refuse a buffer of `bytes` (fault injection).
bool MayAllocate(std::size_t bytes);

}  // namespace device
