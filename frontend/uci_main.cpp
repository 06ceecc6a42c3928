#include "frontend/uci.h"

int main() { return runUci(); }
