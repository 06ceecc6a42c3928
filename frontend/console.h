// The console loop: the program's banner, prompt and commands.
#pragma once

// Runs the whole program on standard input and output; returns the exit status.
int runConsole();
