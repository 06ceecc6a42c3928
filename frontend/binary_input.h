// Standard input read as the bytes that were sent, on every system.
#pragma once

// On Windows the C run-time reads standard input in text mode, where byte
// 0x1A ends the input and CR LF becomes LF; this switches it to binary, so
// that a stray 0x1A is one more byte of its line and a NUL after it is still
// seen. The readers take a CR before LF as part of the line's end
// themselves, as they do for input from a Windows file on any system.
// Elsewhere input is bytes already and this does nothing. Call it before
// the first read.
void readStandardInputAsBytes();
