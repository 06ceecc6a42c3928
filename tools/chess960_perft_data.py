#!/usr/bin/env python3
"""Remakes tests/data/chess960_perft.epd from Stockfish's perft alone.

  tools/chess960_perft_data.py [--stockfish /usr/games/stockfish]
      [--jobs 4] [--out tests/data/chess960_perft.epd]

The counts come from another engine so that they check ours rather than
repeat it. The file holds, one position a line in the format of
tests/data/perftsuite.epd ("FEN ;D1 n ;D2 n ..."), castling rights in
Shredder-FEN file letters:

- the 960 start positions in Scharnagl order 0..959 (518 is the standard
  set-up), each to depth 4, the first 100 to depth 5 as well;
- 500 positions reached by random play from random starts (a fixed seed,
  4 to 40 random legal plies, a game that ends on the way is drawn again),
  each to depth 4.

Stockfish runs with UCI_Chess960 on: "go perft 1" lists the legal moves
(castling as king takes own rook), "d" prints the reached position's FEN,
"go perft N" its count ("Nodes searched: N"). Each position's random walk
has a seed of its own and the moves are sorted before the draw, so the file
depends only on the seed and Stockfish's rules, not on the order in which
the parallel processes finish. Before the file is written, the start
positions' first two depths are checked against a count made by reason and
position 518 against standard chess's counts. Python's standard library is
all it needs.
"""

import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from match.chess960 import START_POSITIONS, back_rank, start_fen  # noqa: E402
SEED = 960
DEEP_STARTS = 100
RANDOM_POSITIONS = 500
MIN_PLIES, MAX_PLIES = 4, 40

def shredder_castling(fen):
    """FEN with KQkq castling letters turned into the rooks' file letters.

    K names the outermost rook on the king's h side, Q on its a side (the
    X-FEN reading); file letters are kept as they are."""
    fields = fen.split()
    board, castling = fields[0], fields[2]
    if castling == "-" or not any(c in "KQkq" for c in castling):
        return fen
    ranks = board.split("/")

    def squares(rank_text):
        row = []
        for c in rank_text:
            row.extend(["."] * int(c) if c.isdigit() else [c])
        return row

    out = []
    for c in castling:
        white = c.isupper()
        row = squares(ranks[7] if white else ranks[0])
        king, rook = ("K", "R") if white else ("k", "r")
        king_file = row.index(king)
        if c.upper() == "K":
            rooks = [f for f in range(7, king_file, -1) if row[f] == rook]
        elif c.upper() == "Q":
            rooks = [f for f in range(0, king_file) if row[f] == rook]
        else:
            out.append(c)
            continue
        letter = chr(ord("a") + rooks[0])
        out.append(letter.upper() if white else letter)
    fields[2] = "".join(out)
    return " ".join(fields)


def first_ply_count(number):
    """Start position NUMBER's legal moves, by reason: 16 pawn moves, a
    knight's moves to the third rank (one from a corner, else two), and a
    castling that is legal at once (king and rook side by side on their
    destination squares, only swapping them)."""
    rank = back_rank(number)
    knights = sum(1 if f in (0, 7) else 2 for f, p in enumerate(rank) if p == "N")
    return 16 + knights + (rank[5:7] == "KR") + (rank[2:4] == "RK")


# The standard set-up's counts to depth 5, known from standard chess.
STANDARD_COUNTS = [20, 400, 8902, 197281, 4865609]


def check_starts(lines, standard_depth5):
    """The faults of the start lines against what is known without perft:
    depth 1 by reason, depth 2 its square (no first move changes the other
    side's), and the standard set-up's counts (to depth 5 with
    STANDARD_DEPTH5, its count there)."""
    faults = []
    for number, line in enumerate(lines[:START_POSITIONS]):
        counts = [int(field.split()[1]) for field in line.split(" ;")[1:]]
        first = first_ply_count(number)
        if counts[:2] != [first, first * first]:
            faults.append(f"start {number}: depths 1 and 2 {counts[:2]}, by reason {first}")
    if lines[518].split(" ;")[0] != start_fen(518) or [
        int(field.split()[1]) for field in lines[518].split(" ;")[1:]
    ] + [standard_depth5] != STANDARD_COUNTS:
        faults.append(f"start 518 is not the standard set-up's: {lines[518]}")
    return faults


class Stockfish:
    """One Stockfish process in Chess960 mode, asked one thing at a time."""

    def __init__(self, path):
        self.proc = subprocess.Popen(
            [path],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            text=True,
            bufsize=1,
        )
        self.send("uci")
        self.read_until("uciok")
        self.send("setoption name UCI_Chess960 value true")
        self.send("isready")
        self.read_until("readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def read_until(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                sys.exit("stockfish ended unexpectedly")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def perft(self, fen, depth):
        """(count, lines before the count) of "go perft DEPTH" at FEN."""
        self.send(f"position fen {fen}")
        self.send(f"go perft {depth}")
        lines = self.read_until("Nodes searched:")
        return int(lines[-1].split(":")[1]), lines[:-1]

    def legal_moves(self, fen):
        _, lines = self.perft(fen, 1)
        return sorted(line.split(":")[0] for line in lines if ": " in line)

    def fen_after(self, fen, moves):
        self.send(f"position fen {fen} moves {' '.join(moves)}")
        self.send("d")
        self.send("isready")
        lines = self.read_until("readyok")
        return next(x[len("Fen: ") :] for x in lines if x.startswith("Fen: "))

    def close(self):
        self.send("quit")
        self.proc.wait()


def random_position(engine, index):
    """The position reached by the random walk of number INDEX."""
    rng = random.Random(SEED * 100000 + index)
    while True:
        start = start_fen(rng.randrange(START_POSITIONS))
        plies = rng.randint(MIN_PLIES, MAX_PLIES)
        moves = []
        for _ in range(plies):
            legal = engine.legal_moves(engine.fen_after(start, moves))
            if not legal:
                break
            moves.append(rng.choice(legal))
        else:
            fen = engine.fen_after(start, moves)
            if engine.legal_moves(fen):
                return shredder_castling(fen)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument(
        "--out", default=os.path.join(ROOT, "tests", "data", "chess960_perft.epd")
    )
    args = parser.parse_args()

    local = threading.local()
    engines = []
    lock = threading.Lock()

    def engine():
        if not hasattr(local, "engine"):
            local.engine = Stockfish(args.stockfish)
            with lock:
                engines.append(local.engine)
        return local.engine

    def line(fen, depth):
        counts = [engine().perft(fen, d)[0] for d in range(1, depth + 1)]
        return fen + "".join(f" ;D{d} {n}" for d, n in enumerate(counts, 1))

    def start_line(number):
        return line(start_fen(number), 5 if number < DEEP_STARTS else 4)

    def walk_line(index):
        return line(random_position(engine(), index), 4)

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        lines = list(pool.map(start_line, range(START_POSITIONS)))
        lines += list(pool.map(walk_line, range(RANDOM_POSITIONS)))
    standard_depth5 = engines[0].perft(start_fen(518), 5)[0]
    for e in engines:
        e.close()
    faults = check_starts(lines, standard_depth5)
    if faults:
        sys.exit("\n".join(faults))
    with open(args.out, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
