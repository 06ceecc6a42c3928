// The UCI loop of the quorvex-uci program: the same engine, driven by a chess
// interface that speaks the Universal Chess Interface.
#pragma once

// Runs the whole program on standard input and output until "quit" or the end
// of input; returns the exit status, 0.
int runUci();
