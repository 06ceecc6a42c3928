// The programs' command line. With no arguments each program runs as it
// always has; "--help" and "--version" answer and end it; anything else is
// refused in one line on stderr, so that a mistyped option is never mistaken
// for a game.
#pragma once

// The build's version ("0.2.0", or "0.3.0-dev+g<commit>" between releases),
// as --version prints it after the program's name.
const char* programVersion();

// Answers "--help" (usage on stdout) or "--version" given as the only
// argument and returns the exit status, 0; returns -1 for anything else.
int answerStandardOption(int argc, char** argv, const char* program, const char* usage);

// The whole command line of an engine program: with no arguments it runs
// the program and returns its exit status; otherwise it answers "--help" and
// "--version" or refuses the arguments.
int runWithoutArguments(int argc, char** argv, const char* program, const char* usage,
                        int (*run)());

// Says on stderr that the word is an unknown argument or command (kind);
// returns the exit status for that, 2.
int refuseWord(const char* program, const char* kind, const char* word);

// Says on stderr why the arguments are not understood; returns the exit
// status for that, 2.
int refuseArguments(int argc, char** argv, const char* program);
