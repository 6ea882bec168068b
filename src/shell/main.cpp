// The game's executable: the whole program runs in the window.
#include "shell/program.h"

int main() { return RunMozaikon(); }
