#include "frontend/console.h"

int main() { return runConsole(); }
