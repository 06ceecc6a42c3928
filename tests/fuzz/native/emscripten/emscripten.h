// Just enough of emscripten's header for web/engine_entry.cpp to build as
// native code, for its fuzz target: the exported functions become ordinary
// ones, and a JavaScript function becomes a declaration that the target
// defines in C++.
#pragma once

#define EMSCRIPTEN_KEEPALIVE __attribute__((used))
#define EM_JS(result, name, parameters, ...) result name parameters
