// The platform as a whole: its start-up state, and running a program on it
// in-process with the exit code handed back.
#pragma once
#include <functional>

namespace rt {

// Puts every platform service back to its start-up state: graphics mode
// off and the canvas black, the key queue empty, the generator as at start,
// no font loaded. The display device and the heap's budget are the
// machine's and stay as they are.
void ResetPlatform();

// Runs `body` as the program: returns the exit code it ends with through
// EndProgram, or 0 when it returns. Resets nothing itself.
int RunProgram(const std::function<void()>& body);

}  // namespace rt
