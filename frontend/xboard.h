// The xboard (protocol version 1) loop, entered from the console's "xboard".
#pragma once

void runXboardMode();
