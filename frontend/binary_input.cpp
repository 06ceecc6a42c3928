/*
 * Puts the descriptor beneath stdin into binary mode, in Windows builds only.
 */
#include "frontend/binary_input.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

void readStandardInputAsBytes() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
}
