#!/usr/bin/env python3
"""Figures of quorvex-uci as an analysis board sees it (docs/uci-analysis.md).

  gaps      the largest gap between info lines of a "go infinite" of SECONDS
            seconds, from the start position and from a position whose first
            iteration takes seconds
  answers   milliseconds from "stop" to bestmove (a go infinite stopped after
            a second), and from "ponderhit" to bestmove of "go ponder movetime
            100" and of a 10 s clock (whose share is 300 ms)
  multipv   nodes of MultiPV 3 against MultiPV 1 at depth 6 from five positions

Usage: tools/uci_figures.py [--seconds N] [PATH_TO_QUORVEX_UCI] [gaps|answers|multipv ...]
"""

import argparse
import subprocess
import threading
import time

EXPLODING = "fen qQQ1QR1r/2Qq3Q/2RQ2qQ/2n2r2/1qq3Q1/q4QBK/k1NNBq1n/q1q3bb w - - 0 1"
POSITIONS = [
    "startpos",
    "fen r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "fen r1bqk2r/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R w KQkq - 2 7",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen 8/5pk1/6p1/8/3R4/6P1/5PK1/r7 w - - 0 40",
]


class Engine:
    """quorvex-uci with every line it sends stamped with its arrival."""

    def __init__(self, path):
        self.proc = subprocess.Popen(
            [path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1
        )
        self.lines = []
        self.arrived = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.arrived:
                self.lines.append((time.monotonic(), line.rstrip("\n")))
                self.arrived.notify_all()

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()
        return time.monotonic()

    def wait_for(self, prefix, start=0):
        """The index and arrival of the first line from start beginning with prefix."""
        with self.arrived:
            while True:
                for index in range(start, len(self.lines)):
                    if self.lines[index][1].startswith(prefix):
                        return index, self.lines[index][0]
                self.arrived.wait()

    def close(self):
        self.send("quit")
        self.proc.wait()


def largest_gap(engine, position, seconds):
    start = len(engine.lines)
    engine.send("position " + position)
    began = engine.send("go infinite")
    time.sleep(seconds)
    engine.send("stop")
    end, _ = engine.wait_for("bestmove", start)
    stamps = [began] + [t for t, line in engine.lines[start:end] if line.startswith("info depth")]
    gaps = [b - a for a, b in zip(stamps, stamps[1:])]
    return max(gaps), len(stamps) - 1


def answer_time(engine, setup, go, wait, release):
    start = len(engine.lines)
    for line in setup:
        engine.send(line)
    engine.send(go)
    time.sleep(wait)
    sent = engine.send(release)
    _, arrived = engine.wait_for("bestmove", start)
    return (arrived - sent) * 1000


def last_nodes(engine, position, multipv):
    start = len(engine.lines)
    engine.send("setoption name MultiPV value %d" % multipv)
    engine.send("position " + position)
    engine.send("go depth 6")
    end, _ = engine.wait_for("bestmove", start)
    nodes = [line.split(" nodes ")[1].split()[0] for _, line in engine.lines[start:end] if " nodes " in line]
    return int(nodes[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("program", nargs="?", default="build/quorvex-uci")
    parser.add_argument("figures", nargs="*", default=["gaps", "answers", "multipv"])
    args = parser.parse_args()
    engine = Engine(args.program)
    engine.send("uci")
    engine.wait_for("uciok")
    if "gaps" in args.figures:
        for name, position in (("start position", "startpos"), ("exploding first iteration", EXPLODING)):
            gap, count = largest_gap(engine, position, args.seconds)
            print("gaps: %s, %g s go infinite: %d info lines, largest gap %.3f s" % (name, args.seconds, count, gap))
    if "answers" in args.figures:
        stops = [answer_time(engine, ["position startpos"], "go infinite", 1.0, "stop") for _ in range(5)]
        print("answers: stop to bestmove (ms): " + " ".join("%.1f" % t for t in stops))
        hits = [
            answer_time(engine, ["position startpos moves e2e4"], "go ponder movetime 100", 1.0, "ponderhit")
            for _ in range(5)
        ]
        print("answers: ponderhit to bestmove, go ponder movetime 100 (ms): " + " ".join("%.1f" % t for t in hits))
        hits = [
            answer_time(engine, ["position startpos moves e2e4"], "go ponder wtime 10000 btime 10000", 1.0, "ponderhit")
            for _ in range(5)
        ]
        print("answers: ponderhit to bestmove, 10 s clock, share 300 ms (ms): " + " ".join("%.1f" % t for t in hits))
    if "multipv" in args.figures:
        total = [0, 0]
        for position in POSITIONS:
            one = last_nodes(engine, position, 1)
            three = last_nodes(engine, position, 3)
            total[0] += one
            total[1] += three
            print("multipv: %-75s MultiPV 1 %9d  MultiPV 3 %9d  x%.2f" % (position[:75], one, three, three / one))
        print("multipv: all five                                                                   MultiPV 1 %9d  MultiPV 3 %9d  x%.2f" % (total[0], total[1], total[1] / total[0]))
        engine.send("setoption name MultiPV value 1")
    engine.close()


if __name__ == "__main__":
    main()
