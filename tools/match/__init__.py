"""The match harness's judging and statistics (tools/match.sh, tools/clock_use.sh).

Modules: stats (Elo, intervals, LOS and SPRT from game pairs), pgn (the
games as tools/pgn_to_json.mjs writes them), judge (the verdict on each game
of a match from its PGN and xboard's log), clock (how an engine spent its
clock), chess960 (the 960 start positions, for tools/referee.py and
tools/chess960_perft_data.py). Only Python's standard library. Run as
    PYTHONPATH=tools python3 -m match COMMAND ...
(python3 -m match --help lists the commands).
"""
