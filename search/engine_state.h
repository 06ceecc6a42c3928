// The state of a freshly started program: every table and field a caller may
// read, as the programs have them before their first command. The unit tests
// start each case from it, and the fuzz targets each input, so that a
// finding replays alone exactly as the fuzzer ran it.
#pragma once

// Puts every table back as a fresh start has it: standard chess (chess960
// off), the start position with empty move and undo stacks, no history or
// line, the default depth and no other limit, no playing level, the steady
// clock. The clock's deadline lies
// far ahead, so that a search called directly, without a think around it, is
// not cut short by an old deadline.
void resetEngineState();
