#!/usr/bin/env python3
"""Plays two engines against each other with real clocks.

Each engine speaks UCI or xboard protocol 1 (--protocol1, --protocol2; by
default a program named quorvex speaks xboard, every other UCI). Each game
starts from an opening of the suite (each opening twice, the colours
swapped), both engines are started afresh for it, and the referee keeps both
clocks itself: the time from asking for a move to reading it is taken from
the mover's clock and the increment added after the move. A UCI engine is
told both clocks and increments ("go wtime ... btime ... winc ... binc
..."), an xboard engine its own clock and its opponent's ("time", "otim").

The rules are chess.js's, in a process of tools/match/rules.mjs beside each
game: it checks every move, ends a game at checkmate, stalemate, the third
repetition, the fifty-move rule or insufficient material, and writes the
game's PGN (standard notation, with each move's clock use, depth and score
as a comment). The referee ends a game also at an illegal or missing move,
a loss on time, a refused move (an xboard engine that answers a move with
"Error"), or by the adjudication rules below. The last line printed is the
result:

  games N first +W =D -L timeforfeit T illegal I crash C adjudicated A
      void V score S pairs P pentanomial a/b/c/d/e elo E +- H los L%

from the first engine's side (a void game is one whose engines did not
start). The Elo, its 95 % interval and the LOS come from the game pairs of
an opening (the pentanomial counts), which keeps an opening's own bias out
of the error bar; they are tools/match/stats.py's, with the interval's two
ends in brackets where it runs past a score of 0 or 1.

Adjudication (on unless --no-adjudicate): a game is won for a side when
both engines have reported a score of at least 1000 centipawns (or a mate)
in that side's favour on each of their last four moves; it is drawn at 400
half-moves. Both save time at no cost to the result in practice; the counts
of adjudicated games are printed.

Chess960 (--chess960): each game starts from one of the 960 start
positions instead of an opening, taken in the order of a shuffle by a fixed
seed (--chess960-seed), each twice with the colours swapped; the games'
rules are chessops's (tools/match/rules960.mjs), castling is king takes own
rook, and both engines must speak UCI and offer UCI_Chess960: they are sent
"setoption name UCI_Chess960 value true" and "position fen START moves ...",
START in Shredder-FEN. The PGN has the tags Variant "Chess960", SetUp "1"
and FEN (in X-FEN, as most readers take it). chessops is GPL-3.0, a
development tool's dependency that neither the page nor the packages hold.

Python's standard library, node and chess.js (npm ci at the top of the
tree) are all it needs; chessops as well for Chess960 (the same npm ci).
"""

import argparse
import concurrent.futures
import datetime
import json
import os
import queue
import re
import shlex
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from match import chess960, stats  # noqa: E402  (tools/match/, beside this file)

RULES = os.path.join(HERE, "match", "rules.mjs")
RULES960 = os.path.join(HERE, "match", "rules960.mjs")
CHESS960_SEED = 960
# Grace beyond a mover's clock before a silent engine is given up for lost.
SILENCE_GRACE_S = 5.0
ADJUDICATE_CP = 1000
ADJUDICATE_MOVES = 4
MAX_PLIES = 400
MATE_SCORE = 100000
# xboard engines report mates as scores this far from zero, or farther.
XBOARD_MATE = 10000
START_TIMEOUT_S = 30.0
MOVE = re.compile(r"[a-h][1-8][a-h][1-8][nbrq]?")


class Process:
    """A child speaking in lines; its output is read by a thread into a queue."""

    def __init__(self, argv, stderr):
        self.proc = subprocess.Popen(
            argv,
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=stderr,
            text=True,
            bufsize=1,
        )
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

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

    def wait_for(self, done, timeout):
        """The lines up to and including the first for which done(line) holds;
        TimeoutError when none comes in time, EOFError when the output ends."""
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError()
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                raise TimeoutError() from None
            if line is None:
                raise EOFError()
            seen.append(line)
            if done(line):
                return seen

    def close(self, farewell=None):
        if farewell is not None:
            self.send(farewell)
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def starts_with_word(prefix):
    return lambda line: line == prefix or line.startswith(prefix + " ")


class UciEngine(Process):
    """An engine over UCI: told the whole game and both clocks before each move."""

    def __init__(self, command, options, stderr, chess960=False):
        super().__init__(shlex.split(command), stderr)
        self.name = command
        self.start = "startpos"
        self.send("uci")
        offers960 = False
        for line in self.wait_for(starts_with_word("uciok"), START_TIMEOUT_S):
            if line.startswith("id name "):
                self.name = line[len("id name ") :].strip()
            offers960 = offers960 or line.startswith("option name UCI_Chess960 ")
        if chess960:
            if not offers960:
                raise ValueError(f"{self.name} offers no UCI_Chess960 option")
            options = [("UCI_Chess960", "true")] + list(options)
        for name, value in options:
            self.send(f"setoption name {name} value {value}")
        self.ready()

    def ready(self):
        self.send("isready")
        self.wait_for(starts_with_word("readyok"), START_TIMEOUT_S)

    def new_game(self, base_ms, inc_ms, fen=None):
        del base_ms, inc_ms  # told with every "go"
        self.start = "startpos" if fen is None else "fen " + fen
        self.send("ucinewgame")
        self.ready()

    def think(self, moves, clocks, inc_ms, side, timeout):
        """The move, its depth and score (the mover's view), and a fault or None."""
        self.send(f"position {self.start}" + (" moves " + " ".join(moves) if moves else ""))
        self.send(f"go wtime {clocks[0]} btime {clocks[1]} winc {inc_ms} binc {inc_ms}")
        lines = self.wait_for(starts_with_word("bestmove"), timeout)
        depth, score = None, None
        for line in lines:
            if line.startswith("info") and " pv " in line:
                words = line.split()
                found = uci_score(words)
                if found is not None:
                    score = found
                if "depth" in words and words.index("depth") + 1 < len(words):
                    depth = words[words.index("depth") + 1]
        words = lines[-1].split()
        return (words[1] if len(words) > 1 else ""), depth, score, None

    def close(self):
        super().close("quit")


class XboardEngine(Process):
    """An engine over xboard protocol 1: it keeps the game, which the referee
    hands it a move at a time in force mode, and moves after "go"."""

    def __init__(self, command, options, stderr, chess960=False):
        if options:
            raise ValueError("an xboard engine takes no options")
        if chess960:
            raise ValueError("an xboard engine plays no Chess960 here")
        argv = shlex.split(command)
        super().__init__(argv, stderr)
        self.name = os.path.basename(argv[0])
        self.sent = 0
        self.send("xboard")
        self.send("post")

    def new_game(self, base_ms, inc_ms, fen=None):
        del fen  # never set: no Chess960 over xboard
        self.send("new")
        self.send("force")
        # The control, for an engine that plans by it (the quorvex program
        # does not know "level" and says so, which spoils nothing).
        self.send(f"level 0 {level_minutes(base_ms)} {inc_ms / 1000:g}")
        self.sent = 0

    def think(self, moves, clocks, inc_ms, side, timeout):
        del inc_ms  # in "level" already
        fresh = moves[self.sent :]
        for move in fresh:
            self.send(move)
        self.sent = len(moves)
        self.send(f"time {clocks[side] // 10}")
        self.send(f"otim {clocks[side ^ 1] // 10}")
        self.send("go")
        lines = self.wait_for(lambda line: line.startswith("move "), timeout)
        # "go" has made the engine the mover's side; it plays no side again
        # until the next "go", so that the opponent's move is only played.
        self.send("force")
        depth, score, fault = None, None, None
        for line in lines:
            refused = line.startswith("Error") or line.startswith("Illegal move")
            if refused and any(line.rstrip().endswith(" " + move) for move in fresh):
                fault = f"refuses the move it was sent ({line})"
            found = xboard_thinking(line)
            if found is not None:
                depth, score = found
        word = lines[-1][len("move ") :].strip()
        self.sent += 1
        return word, depth, score, fault

    def close(self):
        super().close("quit")


def level_minutes(base_ms):
    """The base time of xboard's "level": minutes, or minutes:seconds."""
    seconds = max(1, base_ms // 1000)
    return f"{seconds // 60}" if seconds % 60 == 0 else f"{seconds // 60}:{seconds % 60:02d}"


def uci_score(words):
    """The score of an info line's words in centipawns, a mate as +-MATE_SCORE."""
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
        return MATE_SCORE if value > 0 else -MATE_SCORE
    if words[at + 1] == "cp":
        return value
    return None


def xboard_thinking(line):
    """(depth, score) of a thinking line "DEPTH SCORE TIME NODES MOVES...",
    the score a mate's +-MATE_SCORE past XBOARD_MATE; None for other lines."""
    words = line.split()
    if len(words) < 4 or not all(re.fullmatch(r"-?[0-9]+", w) for w in words[:4]):
        return None
    if not words[0].isdigit() or not all(MOVE.fullmatch(w) for w in words[4:]):
        return None
    score = int(words[1])
    if score >= XBOARD_MATE:
        score = MATE_SCORE
    elif score <= -XBOARD_MATE:
        score = -MATE_SCORE
    return words[0], score


def protocol_of(command, asked):
    """"uci" or "xboard": as asked, or by the program's name when "auto"."""
    if asked != "auto":
        return asked
    program = os.path.basename(shlex.split(command)[0]) if command.strip() else ""
    return "xboard" if program in ("quorvex", "quorvex.exe") else "uci"


def start_engine(command, protocol, options, stderr, chess960):
    kind = XboardEngine if protocol == "xboard" else UciEngine
    return kind(command, options, stderr, chess960)


class Rules(Process):
    """The game by chess.js's rules (tools/match/rules.mjs), or chessops's
    for Chess960 (tools/match/rules960.mjs)."""

    def __init__(self, chess960=False):
        self.script = RULES960 if chess960 else RULES
        super().__init__(["node", self.script], subprocess.PIPE)

    def ask(self, request):
        self.send(json.dumps(request))
        try:
            reply = json.loads(self.wait_for(lambda line: True, 30.0)[0])
        except (TimeoutError, EOFError, ValueError):
            why = self.proc.stderr.read() if self.proc.poll() is not None else "no answer"
            raise RuntimeError(f"{os.path.basename(self.script)}: {why.strip()}") from None
        if "error" in reply:
            raise RuntimeError(f"{os.path.basename(self.script)}: {reply['error']}")
        return reply

    def close(self):
        super().close()


def adjudicate(scores):
    """"1-0" or "0-1" when both engines' last moves agree on a won game (the
    scores from White's side), else None."""
    need = ADJUDICATE_MOVES
    if len(scores[0]) < need or len(scores[1]) < need:
        return None
    last = scores[0][-need:] + scores[1][-need:]
    if all(s >= ADJUDICATE_CP for s in last):
        return "1-0"
    if all(s <= -ADJUDICATE_CP for s in last):
        return "0-1"
    return None


def close_all(processes):
    for process in processes:
        if process is not None:
            process.close()


def play_game(setup, index, opening, first_white, log_dir):
    """Plays one game; returns a dict with the result from the first engine's side."""
    engines = [None, None]
    rules = None
    opts = [list(setup.options1), list(setup.options2)]
    if setup.seed1 is not None:
        opts[0].append(("Seed", str(setup.seed1 + index)))
    if setup.seed2 is not None:
        opts[1].append(("Seed", str(setup.seed2 + index)))
    stderr_file = (
        open(os.path.join(log_dir, f"game{index:04d}.stderr"), "w")
        if log_dir
        else subprocess.DEVNULL
    )
    try:
        rules = Rules(setup.chess960)
        for n, (command, protocol) in enumerate(
            [(setup.engine1, setup.protocol1), (setup.engine2, setup.protocol2)]
        ):
            engines[n] = start_engine(command, protocol, opts[n], stderr_file, setup.chess960)
        for e in engines:
            e.new_game(setup.base_ms, setup.inc_ms, opening.get("fen"))
        start = {"start": opening["moves"]}
        if "fen" in opening:
            start["fen"] = opening["fen"]
        state = rules.ask(start)
    except Exception as fault:  # a program that does not start loses nothing: the game is void
        close_all(engines + [rules])
        return {"index": index, "void": True, "why": f"start: {fault!r}"}

    # side 0 = White; who[side] = the engine that plays it (0 first, 1 second)
    who = [0, 1] if first_white else [1, 0]
    moves = list(opening["moves"])
    clock = [setup.base_ms, setup.base_ms]
    side = 0 if state["fen"].split()[1] == "w" else 1
    scores = [[], []]  # per engine, from White's side
    thinks = [[], []]
    result, reason, kind = None, None, None
    loses = lambda: "0-1" if side == 0 else "1-0"  # noqa: E731
    colour = lambda: "White" if side == 0 else "Black"  # noqa: E731
    while result is None:
        if state["end"] is not None:
            result, reason = state["end"]["result"], state["end"]["reason"]
            break
        if setup.adjudicate and len(moves) - len(opening["moves"]) >= MAX_PLIES:
            result, reason = "1/2-1/2", f"Adjudicated draw at {MAX_PLIES} plies"
            break
        verdict = adjudicate(scores) if setup.adjudicate else None
        if verdict is not None:
            result, reason = verdict, "Adjudicated: both engines agree on the score"
            break
        mover = engines[who[side]]
        start = time.monotonic()
        try:
            move, depth, score, refusal = mover.think(
                moves, clock, setup.inc_ms, side, clock[side] / 1000.0 + SILENCE_GRACE_S
            )
        except TimeoutError:
            result, reason, kind = loses(), colour() + " forfeits on time (no move)", "timeforfeit"
            break
        except EOFError:
            result, reason, kind = loses(), colour() + " crashed", "crash"
            break
        used = int(round((time.monotonic() - start) * 1000))
        thinks[who[side]].append(used)
        clock[side] -= used
        if clock[side] < 0:
            result, reason, kind = loses(), colour() + " forfeits on time", "timeforfeit"
            break
        clock[side] += setup.inc_ms
        if refusal is not None:
            result, reason, kind = loses(), f"{colour()} {refusal}", "illegal"
            break
        note = f"{used / 1000:.2f}s"
        if depth is not None:
            note += f" d{depth}"
        if score is not None:
            note += f" {score / 100:+.2f}"
        reply = rules.ask({"move": move, "comment": note})
        if "illegal" in reply:
            result, reason = loses(), f"{colour()} makes an illegal move: {move}"
            kind = "illegal"
            break
        state = reply
        moves.append(move)
        if score is not None:
            scores[who[side]].append(score if side == 0 else -score)
        side ^= 1

    names = [setup.labels[who[0]], setup.labels[who[1]]]
    tags = {
        "Event": setup.event,
        "Site": os.uname().nodename,
        "Date": datetime.date.today().strftime("%Y.%m.%d"),
        "Round": str(index + 1),
        "White": names[0],
        "Black": names[1],
        "Result": result,
        "TimeControl": f"{setup.base_ms / 1000:g}+{setup.inc_ms / 1000:g}",
        "Opening": opening["name"],
        "Termination": reason,
    }
    try:
        pgn = rules.ask({"pgn": tags, "comment": reason})["pgn"] + "\n\n"
    except RuntimeError as fault:
        pgn = f"% game {index + 1}: no PGN ({fault})\n"
    close_all(engines + [rules])
    if log_dir:
        stderr_file.close()

    first_side = 0 if first_white else 1
    if result == "1/2-1/2":
        points = 0.5
    elif (result == "1-0") == (first_side == 0):
        points = 1.0
    else:
        points = 0.0
    return {
        "index": index,
        "void": False,
        "points": points,
        "result": result,
        "reason": reason,
        "kind": kind,
        "pgn": pgn,
        "thinks": thinks,
        "plies": len(moves),
    }


# ---- statistics ----


def summary(results, label, sprt=None):
    """The result line: the counts, then the pair statistics of
    tools/match/stats.py, and with sprt (elo0, elo1, alpha, beta) its test."""
    played = [r for r in results if not r["void"]]
    w = sum(1 for r in played if r["points"] == 1.0)
    d = sum(1 for r in played if r["points"] == 0.5)
    l = sum(1 for r in played if r["points"] == 0.0)
    kinds = {k: sum(1 for r in played if r["kind"] == k) for k in ("timeforfeit", "illegal", "crash")}
    adjudicated = sum(1 for r in played if r["reason"].startswith("Adjudicated"))
    void = sum(1 for r in results if r["void"])
    mean = sum(r["points"] for r in played) / len(played) if played else 0.0
    result = pair_result(played)
    test = stats.sprt(result, *sprt) if sprt else None
    return (
        f"games {len(played)} {label} +{w} ={d} -{l} "
        f"timeforfeit {kinds['timeforfeit']} illegal {kinds['illegal']} crash {kinds['crash']} "
        f"adjudicated {adjudicated} void {void} score {mean:.4f} "
        + stats.summary_line(result, test)
    )


def pair_result(played):
    return stats.pair_statistics(
        stats.pairs_of_games((r["index"] + 1, r["points"]) for r in played if not r["void"])
    )


GAME_LINE = re.compile(
    r"game (\d+) (.+) (white|black) (1-0|0-1|1/2-1/2) ([0-9.]+) \((.*)\) plies (\d+)$"
)


def kind_of_reason(reason):
    if "forfeits on time" in reason:
        return "timeforfeit"
    if "illegal move" in reason or "refuses the move" in reason:
        return "illegal"
    if "crashed" in reason:
        return "crash"
    return None


def game_line(result, label):
    colour = "white" if result["index"] % 2 == 0 else "black"
    return (
        f"game {result['index'] + 1} {label} {colour} {result['result']} "
        f"{result['points']:g} ({result['reason']}) plies {result['plies']}"
    )


def results_of_lines(parts):
    """The games of the game lines of one or more runs (a match stopped early,
    or split in parts), and the first engine's label; a part's games are
    numbered apart from the other parts', so that only games of one run form
    pairs."""
    results, label = [], None
    for part, lines in enumerate(parts):
        for line in lines:
            m = GAME_LINE.match(line.strip())
            if not m:
                continue
            label = label or m.group(2)
            results.append(
                {
                    "index": part * 1000000 + int(m.group(1)) - 1,
                    "void": False,
                    "points": float(m.group(5)),
                    "reason": m.group(6),
                    "kind": kind_of_reason(m.group(6)),
                }
            )
    return results, label


# ---- the match ----


def read_openings(path, tools):
    """The openings of a PGN suite, each {"moves": [...], "name": ...}:
    tools/pgn_to_json.mjs reads the PGN (the tools' one PGN reader),
    quorvex-tools openings checks every move with the engine's move generator."""
    reader = os.path.join(HERE, "pgn_to_json.mjs")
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
            openings.append({"moves": fields[2].split(), "name": fields[3] if len(fields) > 3 else ""})
    return openings


def chess960_openings(seed):
    """The 960 start positions as openings without moves, in the order of
    the shuffle by SEED."""
    return [
        {"moves": [], "fen": chess960.start_fen(n), "name": f"Chess960 start position {n}"}
        for n in chess960.shuffled_starts(seed)
    ]


def parse_tc(text):
    base, _, inc = text.partition("+")
    try:
        base_ms, inc_ms = int(round(float(base) * 1000)), int(round(float(inc or "0") * 1000))
    except ValueError:
        base_ms = inc_ms = -1
    if base_ms <= 0 or inc_ms < 0:
        raise SystemExit(f"--tc takes SECONDS[+INCREMENT], e.g. 60+0.6, not {text!r}")
    return base_ms, inc_ms


def parse_options(items):
    options = []
    for item in items or []:
        name, sep, value = item.partition("=")
        if not sep:
            raise SystemExit(f"option {item!r} is not NAME=VALUE")
        options.append((name, value))
    return options


def arguments(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    protocols = ["auto", "uci", "xboard"]
    p.add_argument("--engine1", default=os.path.join(ROOT, "build", "quorvex"))
    p.add_argument("--engine2", default=os.path.join(ROOT, "build", "quorvex-uci"))
    p.add_argument("--protocol1", choices=protocols, default="auto")
    p.add_argument("--protocol2", choices=protocols, default="auto")
    p.add_argument("--option1", action="append", metavar="NAME=VALUE", help="a UCI option")
    p.add_argument("--option2", action="append", metavar="NAME=VALUE")
    p.add_argument("--seed1", type=int, help="set the first engine's Seed to this plus the game number")
    p.add_argument("--seed2", type=int, help="the same for the second engine")
    p.add_argument("--label1", default="first")
    p.add_argument("--label2", default="second")
    p.add_argument("--tc", default="60+0.6", help="seconds + increment, e.g. 60+0.6")
    p.add_argument("--openings", default=os.path.join(ROOT, "tools", "openings", "balanced.pgn"))
    p.add_argument("--first-opening", type=int, default=1, help="1-based number of the first opening")
    p.add_argument(
        "--chess960",
        action="store_true",
        help="start each pair of games from a Chess960 start position instead of an opening",
    )
    p.add_argument(
        "--chess960-seed",
        type=int,
        default=CHESS960_SEED,
        help=f"the seed of the start positions' order ({CHESS960_SEED})",
    )
    p.add_argument("--games", type=int, default=128, help="games (two per opening, the suite repeated)")
    p.add_argument("--jobs", type=int, default=1)
    p.add_argument("--pgn", help="file the games are appended to")
    p.add_argument("--logs", help="folder for the engines' standard error")
    p.add_argument("--no-adjudicate", dest="adjudicate", action="store_false")
    p.add_argument(
        "--sprt",
        metavar="ELO0,ELO1",
        help="a sequential test of ELO1 against ELO0 on the finished pairs, which ends the match"
        " once it decides",
    )
    p.add_argument("--alpha", default="0.05", help="the test's error rates (0.05)")
    p.add_argument("--beta", default="0.05")
    p.add_argument("--tools", default=os.path.join(ROOT, "build", "quorvex-tools"))
    p.add_argument("--event", default="Quorvex referee match")
    p.add_argument("--quiet", action="store_true", help="no line per game")
    p.add_argument(
        "--summarize",
        nargs="+",
        metavar="OUT",
        help="print the result line of the game lines in these outputs, playing nothing",
    )
    setup = p.parse_args(argv)
    if setup.games < 1 or setup.jobs < 1 or setup.first_opening < 1:
        p.error("--games, --jobs and --first-opening take numbers of 1 or more")
    setup.protocol1 = protocol_of(setup.engine1, setup.protocol1)
    setup.protocol2 = protocol_of(setup.engine2, setup.protocol2)
    setup.options1 = parse_options(setup.option1)
    setup.options2 = parse_options(setup.option2)
    for number in (1, 2):
        protocol = getattr(setup, f"protocol{number}")
        given = getattr(setup, f"options{number}") or getattr(setup, f"seed{number}") is not None
        if protocol == "xboard" and given:
            p.error(f"engine {number} speaks xboard, which has no options or Seed")
        if protocol == "xboard" and setup.chess960:
            p.error(f"engine {number} speaks xboard: --chess960 plays UCI engines only")
    setup.base_ms, setup.inc_ms = parse_tc(setup.tc)
    try:
        rates = (stats.parse_rate(setup.alpha), stats.parse_rate(setup.beta))
        setup.test = (*stats.parse_sprt(setup.sprt), *rates) if setup.sprt else None
    except ValueError as refusal:
        p.error(str(refusal))
    setup.labels = [setup.label1, setup.label2]
    return setup


def main():
    setup = arguments()
    if setup.summarize:
        parts = []
        for path in setup.summarize:
            with open(path) as f:
                parts.append(f.readlines())
        results, label = results_of_lines(parts)
        label = label if setup.label1 == "first" and label else setup.label1
        print(summary(results, label, setup.test))
        return
    if setup.logs:
        os.makedirs(setup.logs, exist_ok=True)
    try:
        Rules(setup.chess960).close()
        if setup.chess960:
            openings = chess960_openings(setup.chess960_seed)
        else:
            openings = read_openings(setup.openings, setup.tools)
    except (OSError, subprocess.CalledProcessError) as fault:
        why = getattr(fault, "stderr", None) or str(fault)
        raise SystemExit(f"referee: cannot read the openings: {why.strip()}") from None
    if not openings:
        raise SystemExit("referee: no openings read")

    jobs = []
    for g in range(setup.games):
        number = (setup.first_opening - 1 + g // 2) % len(openings)
        jobs.append((g, openings[number], g % 2 == 0))

    results = []
    pgn_file = open(setup.pgn, "a") if setup.pgn else None
    with concurrent.futures.ThreadPoolExecutor(max_workers=setup.jobs) as pool:
        futures = [pool.submit(play_game, setup, g, o, w, setup.logs) for g, o, w in jobs]
        for future in concurrent.futures.as_completed(futures):
            if future.cancelled():
                continue
            r = future.result()
            results.append(r)
            # A decided test ends the match: the games not yet begun are
            # dropped, those under way are played out and counted.
            if setup.test and stats.sprt(pair_result(results), *setup.test).verdict != "continue":
                for waiting in futures:
                    waiting.cancel()
            if r["void"]:
                print(f"game {r['index'] + 1} void: {r['why']}", flush=True)
                continue
            if pgn_file:
                pgn_file.write(r["pgn"])
                pgn_file.flush()
            if not setup.quiet:
                print(game_line(r, setup.label1), flush=True)
    if pgn_file:
        pgn_file.close()
    results.sort(key=lambda r: r["index"])
    print(summary(results, setup.label1, setup.test), flush=True)


if __name__ == "__main__":
    main()
