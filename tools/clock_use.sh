#!/usr/bin/env bash
# How the first engine of a match (Quorvex) spent its clock, from the records
# that tools/match.sh --keep DIR leaves: the think time and depth of each of
# its moves out of the PGN comments xboard writes ({score/depth seconds}),
# and its clock before each move out of xboard's "time" commands.
#
#   clock_use.sh DIR [second]
#
# With "second", the same for the opponent (another build, say).
#
# One line: the games, Quorvex's moves out of book, the mean and the longest
# think in seconds, the mean depth, the share of its moves whose think took
# under a tenth of a second (xboard writes no time for them), the least clock
# it was left with before a move; and a line with the games lost on time.
# The reading is tools/match/clock.py's, the PGN read by tools/pgn_to_json.mjs.
scriptDir=$(cd "$(dirname "$0")" && pwd)
PYTHONPATH="$scriptDir${PYTHONPATH:+:$PYTHONPATH}" exec python3 -m match clock "$@"
