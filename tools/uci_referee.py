#!/usr/bin/env python3
"""Plays two UCI engines against each other with real clocks.

Each game starts from an opening of the suite (each opening twice, the
colours swapped), both engines are started afresh for it, and the referee
keeps both clocks itself: the time from sending "go" to reading "bestmove"
is taken from the mover's clock and the increment added after the move, so
both engines are told their true clocks and increments ("go wtime ... btime
... winc ... binc ...").

Every move is checked by an arbiter, a separate Stockfish process used only
for the rules: "go perft 1" lists the legal moves, "d" gives the FEN and the
checkers. The referee ends a game at checkmate, stalemate, the third
repetition, the fifty-move rule, insufficient material (bare kings, or a
single minor piece), an illegal or missing move, a loss on time, or by the
adjudication rules below. Games are written as PGN (standard notation, with
each move's clock use as a comment); the last line printed is the result:

  games N first +W =D -L timeforfeit T illegal I crash C adjudicated A
      void V score S pairs P pentanomial a/b/c/d/e elo E +- H los L%

from the first engine's side (a void game is one whose engines did not
start). The Elo, its 95 % interval and the LOS come from the game pairs of
an opening (the pentanomial counts), which keeps an opening's own bias out
of the error bar; they are tools/match/stats.py's, as in the match harness's
result line, with the interval's two ends in brackets where it runs past a
score of 0 or 1.

Adjudication (--adjudicate, on by default): a game is won for a side when
both engines have reported a score of at least 1000 centipawns (or a mate)
in that side's favour on each of their last four moves; it is drawn at 400
half-moves. Both save time at no cost to the result in practice; the counts
of adjudicated games are printed.

Only the Python standard library is used.
"""

import argparse
import concurrent.futures
import datetime
import os
import queue
import re
import shlex
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from match import stats  # noqa: E402  (tools/match/stats.py, beside this file)

ARBITER = "/usr/games/stockfish"
# Grace beyond a mover's clock before a silent engine is given up for lost.
SILENCE_GRACE_S = 5.0
ADJUDICATE_CP = 1000
ADJUDICATE_MOVES = 4
MAX_PLIES = 400


class Engine:
    """One UCI process; its output is read by a thread into a queue."""

    def __init__(self, command, options, stderr):
        self.command = command
        self.proc = subprocess.Popen(
            shlex.split(command),
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=stderr,
            text=True,
            bufsize=1,
        )
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.name = command
        self.send("uci")
        for line in self.wait_for("uciok", 30.0):
            if line.startswith("id name "):
                self.name = line[len("id name ") :].strip()
        for name, value in options:
            self.send(f"setoption name {name} value {value}")
        self.ready()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def send(self, text):
        try:
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def wait_for(self, prefix, timeout):
        """The lines up to and including the first that starts with prefix."""
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(prefix)
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                raise TimeoutError(prefix) from None
            if line is None:
                raise EOFError(prefix)
            seen.append(line)
            if line == prefix or line.startswith(prefix + " "):
                return seen

    def ready(self):
        self.send("isready")
        self.wait_for("readyok", 30.0)

    def close(self):
        self.send("quit")
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Arbiter:
    """The rules, asked of a Stockfish process that plays no part in the game."""

    def __init__(self):
        self.engine = Engine(ARBITER, [], subprocess.DEVNULL)

    def examine(self, moves):
        """FEN, legal moves and whether the side to move is in check, after moves."""
        e = self.engine
        e.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        e.send("d")
        fen, checkers = None, ""
        for line in e.wait_for("Checkers:", 10.0):
            if line.startswith("Fen: "):
                fen = line[5:].strip()
            if line.startswith("Checkers:"):
                checkers = line[len("Checkers:") :].strip()
        e.send("go perft 1")
        legal = []
        for line in e.wait_for("Nodes searched:", 10.0):
            if ": " in line and not line.startswith("Nodes"):
                legal.append(line.split(":")[0].strip())
        return fen, legal, checkers != ""

    def close(self):
        self.engine.close()


# ---- standard notation, from the arbiter's FEN ----


def board_of(fen):
    board = {}
    rows = fen.split()[0].split("/")
    for r, row in enumerate(rows):
        file = 0
        for c in row:
            if c.isdigit():
                file += int(c)
            else:
                board["abcdefgh"[file] + str(8 - r)] = c
                file += 1
    return board


def san(fen, legal, move, gives_check, mates):
    board = board_of(fen)
    src, dst = move[:2], move[2:4]
    piece = board.get(src, "?")
    kind = piece.upper()
    suffix = "#" if mates else ("+" if gives_check else "")
    if kind == "K" and abs(ord(src[0]) - ord(dst[0])) == 2:
        return ("O-O" if dst[0] == "g" else "O-O-O") + suffix
    capture = dst in board or (kind == "P" and src[0] != dst[0])
    if kind == "P":
        text = (src[0] + "x" if capture else "") + dst
        if len(move) == 5:
            text += "=" + move[4].upper()
        return text + suffix
    rivals = [
        m[:2]
        for m in legal
        if m[2:4] == dst and m[:2] != src and board.get(m[:2], "").upper() == kind
    ]
    hint = ""
    if rivals:
        if all(r[0] != src[0] for r in rivals):
            hint = src[0]
        elif all(r[1] != src[1] for r in rivals):
            hint = src[1]
        else:
            hint = src
    return kind + hint + ("x" if capture else "") + dst + suffix


def insufficient(fen):
    pieces = [p for p in fen.split()[0] if p.isalpha() and p.upper() != "K"]
    return len(pieces) == 0 or (len(pieces) == 1 and pieces[0].upper() in "NB")


# ---- one game ----


def parse_score(line):
    words = line.split()
    if "score" not in words:
        return None
    at = words.index("score")
    if at + 2 >= len(words):
        return None
    try:
        value = int(words[at + 2])
    except ValueError:
        return None
    if words[at + 1] == "mate":
        return 100000 if value > 0 else -100000
    if words[at + 1] == "cp":
        return value
    return None


def play_game(setup, index, opening, first_white, log_dir):
    """Plays one game; returns a dict with the result from the first engine's side."""
    base_ms, inc_ms = setup.base_ms, setup.inc_ms
    engines = [None, None]
    arbiter = None
    errors = []
    opts = [list(setup.options1), list(setup.options2)]
    if setup.seed1 is not None:
        opts[0].append(("Seed", str(setup.seed1 + index)))
    if setup.seed2 is not None:
        opts[1].append(("Seed", str(setup.seed2 + index)))
    stderr_file = open(os.path.join(log_dir, f"game{index:04d}.stderr"), "w") if log_dir else subprocess.DEVNULL
    try:
        arbiter = Arbiter()
        engines[0] = Engine(setup.engine1, opts[0], stderr_file)
        engines[1] = Engine(setup.engine2, opts[1], stderr_file)
    except Exception as fault:  # a program that does not start loses nothing: the game is void
        for e in engines + [arbiter]:
            if e is not None:
                e.close()
        return {"index": index, "void": True, "why": f"start: {fault!r}"}

    # side 0 = white. who[side] = engine number (0 first, 1 second)
    who = [0, 1] if first_white else [1, 0]
    for e in engines:
        e.send("ucinewgame")
        e.ready()
    moves = list(opening)
    fen, legal, in_check = arbiter.examine(moves)
    start_fen = fen
    seen = {}

    def key(f):
        return " ".join(f.split()[:4])

    seen[key(fen)] = 1
    clock = [base_ms, base_ms]
    side = 0 if fen.split()[1] == "w" else 1
    scores = [[], []]  # per engine, from white's side
    record = []  # (san, comment)
    result, reason, loser_kind = None, None, None
    thinks = [[], []]
    while result is None:
        if not legal:
            if in_check:
                result = "0-1" if side == 0 else "1-0"
                reason = ("White" if side == 1 else "Black") + " mates"
            else:
                result, reason = "1/2-1/2", "Stalemate"
            break
        if int(fen.split()[4]) >= 100:
            result, reason = "1/2-1/2", "Fifty move rule"
            break
        if seen[key(fen)] >= 3:
            result, reason = "1/2-1/2", "Threefold repetition"
            break
        if insufficient(fen):
            result, reason = "1/2-1/2", "Insufficient material"
            break
        if setup.adjudicate and len(moves) - len(opening) >= MAX_PLIES:
            result, reason = "1/2-1/2", f"Adjudicated draw at {MAX_PLIES} plies"
            break
        if setup.adjudicate:
            verdict = adjudicate(scores)
            if verdict is not None:
                result = verdict
                reason = "Adjudicated: both engines agree on the score"
                break
        mover = engines[who[side]]
        mover.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
        go = f"go wtime {clock[0]} btime {clock[1]} winc {inc_ms} binc {inc_ms}"
        start = time.monotonic()
        mover.send(go)
        try:
            lines = mover.wait_for("bestmove", clock[side] / 1000.0 + SILENCE_GRACE_S)
        except TimeoutError:
            result = "0-1" if side == 0 else "1-0"
            reason = ("White" if side == 0 else "Black") + " forfeits on time (no move)"
            loser_kind = "timeforfeit"
            break
        except EOFError:
            result = "0-1" if side == 0 else "1-0"
            reason = ("White" if side == 0 else "Black") + " crashed"
            loser_kind = "crash"
            break
        used = int(round((time.monotonic() - start) * 1000))
        thinks[who[side]].append(used)
        clock[side] -= used
        if clock[side] < 0:
            result = "0-1" if side == 0 else "1-0"
            reason = ("White" if side == 0 else "Black") + " forfeits on time"
            loser_kind = "timeforfeit"
            break
        clock[side] += inc_ms
        score = None
        depth = None
        for line in lines:
            if line.startswith("info") and " pv " in line:
                s = parse_score(line)
                if s is not None:
                    score = s
                words = line.split()
                if "depth" in words:
                    depth = words[words.index("depth") + 1]
        words = lines[-1].split()
        move = words[1] if len(words) > 1 else ""
        if move not in legal:
            result = "0-1" if side == 0 else "1-0"
            reason = ("White" if side == 0 else "Black") + f" makes an illegal move: {move}"
            loser_kind = "illegal"
            break
        if score is not None:
            scores[who[side]].append(score if side == 0 else -score)
        prev_fen, prev_legal = fen, legal
        moves.append(move)
        fen, legal, in_check = arbiter.examine(moves)
        seen[key(fen)] = seen.get(key(fen), 0) + 1
        note = f"{used / 1000:.2f}s"
        if depth is not None:
            note += f" d{depth}"
        if score is not None:
            note += f" {score / 100:+.2f}"
        record.append((san(prev_fen, prev_legal, move, in_check, in_check and not legal), note))
        side ^= 1

    for e in engines:
        e.close()
    arbiter.close()
    if log_dir:
        stderr_file.close()

    first_side = 0 if first_white else 1
    if result == "1/2-1/2":
        points = 0.5
    elif (result == "1-0") == (first_side == 0):
        points = 1.0
    else:
        points = 0.0
    names = [engines[who[0]].name, engines[who[1]].name]
    labels = [setup.label1, setup.label2]
    pgn = format_pgn(
        setup, index, labels[who[0]], labels[who[1]], opening, record, result, reason, start_fen
    )
    return {
        "index": index,
        "void": False,
        "points": points,
        "result": result,
        "reason": reason,
        "kind": loser_kind,
        "pgn": pgn,
        "names": names,
        "thinks": thinks,
        "plies": len(moves),
    }


def adjudicate(scores):
    need = ADJUDICATE_MOVES
    if len(scores[0]) < need or len(scores[1]) < need:
        return None
    last = scores[0][-need:] + scores[1][-need:]
    if all(s >= ADJUDICATE_CP for s in last):
        return "1-0"
    if all(s <= -ADJUDICATE_CP for s in last):
        return "0-1"
    return None


def format_pgn(setup, index, white, black, opening, record, result, reason, start_fen):
    tags = [
        ("Event", setup.event),
        ("Site", os.uname().nodename),
        ("Date", datetime.date.today().strftime("%Y.%m.%d")),
        ("Round", str(index + 1)),
        ("White", white),
        ("Black", black),
        ("Result", result),
        ("TimeControl", f"{setup.base_ms / 1000:g}+{setup.inc_ms / 1000:g}"),
        ("Opening", " ".join(opening)),
        ("Termination", reason),
    ]
    text = "".join(f'[{k} "{v}"]\n' for k, v in tags) + "\n"
    # The opening is written in coordinates as a comment; the moves played
    # from it in standard notation. SetUp/FEN tell readers where they start.
    head = f'[SetUp "1"]\n[FEN "{start_fen}"]\n'
    text = text[:-1] + head + "\n"
    fields = start_fen.split()
    number = int(fields[5])
    white_to_move = fields[1] == "w"
    out = []
    if not white_to_move and record:
        out.append(f"{number}...")
    for san_text, note in record:
        if white_to_move:
            out.append(f"{number}.")
        out.append(san_text)
        out.append("{" + note + "}")
        if not white_to_move:
            number += 1
        white_to_move = not white_to_move
    out.append("{" + reason + "}")
    out.append(result)
    lines, line = [], ""
    for word in out:
        if len(line) + len(word) + 1 > 79:
            lines.append(line)
            line = word
        else:
            line = word if not line else line + " " + word
    lines.append(line)
    return text + "\n".join(lines) + "\n\n"


# ---- statistics ----


def summary(results, setup):
    """The result line: the counts, then the pair statistics of tools/match/stats.py."""
    played = [r for r in results if not r["void"]]
    w = sum(1 for r in played if r["points"] == 1.0)
    d = sum(1 for r in played if r["points"] == 0.5)
    l = sum(1 for r in played if r["points"] == 0.0)
    kinds = {k: sum(1 for r in played if r["kind"] == k) for k in ("timeforfeit", "illegal", "crash")}
    adjudicated = sum(1 for r in played if r["reason"].startswith("Adjudicated"))
    void = sum(1 for r in results if r["void"])
    mean = sum(r["points"] for r in played) / len(played) if played else 0.0
    pairs = stats.pairs_of_games((r["index"] + 1, r["points"]) for r in played)
    return (
        f"games {len(played)} {setup.label1} +{w} ={d} -{l} "
        f"timeforfeit {kinds['timeforfeit']} illegal {kinds['illegal']} crash {kinds['crash']} "
        f"adjudicated {adjudicated} void {void} score {mean:.4f} "
        + stats.summary_line(stats.pair_statistics(pairs))
    )


# ---- the match ----


def read_openings(path, tools):
    """Coordinate move lists of a PGN suite: tools/pgn_to_json.mjs reads the
    PGN (the project's one PGN reader), quorvex-tools openings checks every
    move with the engine's move generator."""
    reader = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pgn_to_json.mjs")
    lines = subprocess.run(
        ["node", reader, "--lines", path], capture_output=True, text=True, check=True
    ).stdout
    out = subprocess.run(
        [tools, "openings"], input=lines, capture_output=True, text=True, check=True
    ).stdout
    openings = []
    for line in out.splitlines():
        fields = line.split("\t")
        if len(fields) >= 3:
            openings.append(fields[2].split())
    return openings


GAME_LINE = re.compile(r"game (\d+) (.+) (white|black) (1-0|0-1|1/2-1/2) ([0-9.]+) \((.*)\) plies (\d+)$")


def summarize(paths, setup):
    """The result line again from the game lines of one or more runs (a match
    stopped early, or split in parts); a part's games are numbered apart from
    the other parts', so that only games of one run form pairs."""
    results = []
    for part, path in enumerate(paths):
        with open(path) as f:
            for line in f:
                m = GAME_LINE.match(line.strip())
                if not m:
                    continue
                reason = m.group(6)
                kind = None
                if "forfeits on time" in reason:
                    kind = "timeforfeit"
                elif "illegal move" in reason:
                    kind = "illegal"
                elif "crashed" in reason:
                    kind = "crash"
                if setup.label1 == "first":
                    setup.label1 = m.group(2)
                results.append(
                    {"index": part * 1000000 + int(m.group(1)) - 1, "void": False,
                     "points": float(m.group(5)), "reason": reason, "kind": kind}
                )
    print(summary(results, setup))


def parse_tc(text):
    base, _, inc = text.partition("+")
    return int(round(float(base) * 1000)), int(round(float(inc or "0") * 1000))


def parse_options(items):
    options = []
    for item in items or []:
        name, sep, value = item.partition("=")
        if not sep:
            raise SystemExit(f"option {item!r} is not NAME=VALUE")
        options.append((name, value))
    return options


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--engine1", default=os.path.join(root, "build", "quorvex-uci"))
    p.add_argument("--engine2", default="/usr/games/stockfish")
    p.add_argument("--option1", action="append", metavar="NAME=VALUE")
    p.add_argument("--option2", action="append", metavar="NAME=VALUE")
    p.add_argument("--seed1", type=int, help="set the first engine's Seed to this plus the game number")
    p.add_argument("--seed2", type=int, help="the same for the second engine")
    p.add_argument("--label1", default="first")
    p.add_argument("--label2", default="second")
    p.add_argument("--tc", default="60+0.6", help="seconds + increment, e.g. 60+0.6")
    p.add_argument("--openings", default=os.path.join(root, "tools", "openings", "balanced.pgn"))
    p.add_argument("--first-opening", type=int, default=1, help="1-based number of the first opening")
    p.add_argument("--games", type=int, default=128, help="games (two per opening, the suite repeated)")
    p.add_argument("--jobs", type=int, default=1)
    p.add_argument("--pgn", help="file the games are appended to")
    p.add_argument("--logs", help="folder for the engines' standard error")
    p.add_argument("--no-adjudicate", dest="adjudicate", action="store_false")
    p.add_argument("--tools", default=os.path.join(root, "build", "quorvex-tools"))
    p.add_argument("--event", default="uci_referee match")
    p.add_argument("--quiet", action="store_true", help="no line per game")
    p.add_argument(
        "--summarize",
        nargs="+",
        metavar="OUT",
        help="print the result line of the game lines in these outputs, playing nothing",
    )
    setup = p.parse_args()
    if setup.summarize:
        summarize(setup.summarize, setup)
        return
    setup.options1 = parse_options(setup.option1)
    setup.options2 = parse_options(setup.option2)
    setup.base_ms, setup.inc_ms = parse_tc(setup.tc)
    if setup.logs:
        os.makedirs(setup.logs, exist_ok=True)
    openings = read_openings(setup.openings, setup.tools)
    if not openings:
        raise SystemExit("no openings read")

    jobs = []
    for g in range(setup.games):
        number = (setup.first_opening - 1 + g // 2) % len(openings)
        jobs.append((g, openings[number], g % 2 == 0))

    results = []
    lock = threading.Lock()
    pgn_file = open(setup.pgn, "a") if setup.pgn else None
    with concurrent.futures.ThreadPoolExecutor(max_workers=setup.jobs) as pool:
        futures = [pool.submit(play_game, setup, g, o, w, setup.logs) for g, o, w in jobs]
        for future in concurrent.futures.as_completed(futures):
            r = future.result()
            with lock:
                results.append(r)
                if r["void"]:
                    print(f"game {r['index'] + 1} void: {r['why']}", flush=True)
                    continue
                if pgn_file:
                    pgn_file.write(r["pgn"])
                    pgn_file.flush()
                if not setup.quiet:
                    print(
                        f"game {r['index'] + 1} {setup.label1} {'white' if r['index'] % 2 == 0 else 'black'} "
                        f"{r['result']} {r['points']:g} ({r['reason']}) plies {r['plies']}",
                        flush=True,
                    )
    if pgn_file:
        pgn_file.close()
    results.sort(key=lambda r: r["index"])
    print(summary(results, setup), flush=True)


if __name__ == "__main__":
    main()
