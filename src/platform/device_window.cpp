// Placeholder window device: reports that no display can be opened.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/device.h"

namespace device {
int OpenDisplay() { return -2; }
void Present(const std::uint8_t*, bool) {}
void PollEvents() {}
void WaitEvents(std::int64_t) {}
std::uint64_t Micros() {
  using namespace std::chrono;
  // The steady clock never steps back, so differences hold even when the system time is changed.
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
std::uint32_t TimeOfDayMs() { return 0; }
// The flush brings out errors that buffering would hide, such as a full disk; a short write
// returns false without flushing.
bool WriteConsole(std::string_view t) { return std::fwrite(t.data(), 1, t.size(), stdout) == t.size() && std::fflush(stdout) == 0; }
void WriteError(std::string_view t) { std::fwrite(t.data(), 1, t.size(), stderr); }
bool MayAllocate(std::size_t) { return true; }
}  // namespace device
