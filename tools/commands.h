// The developer commands of quorvex-tools. Each takes the arguments after the
// command word and returns the process exit status (2 for bad arguments).
#pragma once

int runPerftCommand(int argc, char** argv);
int runDivideCommand(int argc, char** argv);
int runEvalCommand(int argc, char** argv);
int runSearchCommand(int argc, char** argv);
int runBenchCommand(int argc, char** argv);
int runOpeningsCommand(int argc, char** argv);
int runAnalyseCommand(int argc, char** argv);
int runStartpos960Command(int argc, char** argv);
