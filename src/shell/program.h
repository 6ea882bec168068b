// The program's entry: runs the whole game from start-up to its end and
// returns the exit code. Tests and tools run it in-process under the
// scripted device; main() runs it in the window or the page.
#pragma once

// Zeroes every program-wide variable of every layer, as at the program's
// start. The display device is left as it is.
void ResetProgramState();

// Zeroes every program-wide variable, runs the program and returns its exit
// code (0 after "4. Quit").
int RunMozaikon();
