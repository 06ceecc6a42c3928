"""The verdict on every game of a match that tools/match.sh played.

Each job directory (job1, job2, ...) of a match holds what one xboard left:
games.pgn (how each game ended), xboard.debug (every line between xboard and
Quorvex), and the harness's own notes (offset: the games of the match before
this job's; died: which engine died; xboard.status; setup-error;
openings.tsv: the checked openings). The judge counts, for Quorvex, the
games ended by an illegal move, lost on time, ended by a crash, lost by a
false claim, with a protocol fault, left unfinished, and spoilt by the
opponent; it scores the games and computes the pair statistics.
"""

import os
import re
import sys
import time
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple

from . import debug, pgn, stats

FAULTS = ("illegal", "timeforfeit", "crash", "falseclaim", "protocol", "unfinished")


def report(text: str) -> None:
    print("match.sh: " + text, file=sys.stderr)


def read_text(path: str, default: str = "") -> str:
    try:
        with open(path, encoding="utf-8", errors="replace") as source:
            return source.read()
    except OSError:
        return default


def excerpt(log_lines: List[str], needle: str) -> None:
    """The lines of the debug log around the first line that holds a text."""
    for number, line in enumerate(log_lines):
        if needle in line:
            for shown in log_lines[max(0, number - 8):number + 4]:
                print("    | " + shown.rstrip("\n"), file=sys.stderr)
            return


# xboard's comments on the end of a game, and what each means, tried in order.
ENDINGS = [
    (re.compile(r"False illegal-move claim"), "protocol"),
    (re.compile(r"[Ff]alse.*[Cc]laim"), "falseclaim"),
    (re.compile(r"invalid move|[Ii]llegal"), "illegal"),
    (re.compile(r"on time|[Ff]lag"), "timeforfeit"),
    (re.compile(r"[Cc]rash|exited|unexpected|terminated|died"), "crash"),
]


def verdict_of_reason(reason: str) -> str:
    """How xboard's comment on the end of a game says it ended, if not by play."""
    for pattern, verdict in ENDINGS:
        if pattern.search(reason):
            return verdict
    return ""


def quoted(text: str) -> str:
    """The first text in double quotes, or nothing."""
    parts = text.split('"')
    return parts[1] if len(parts) >= 3 else ""


def read_openings(path: str) -> List[Tuple[int, str]]:
    """(plies, name) of each checked opening (quorvex-tools openings' lines)."""
    openings = []
    for line in read_text(path).splitlines():
        fields = line.split("\t")
        if len(fields) >= 4:
            openings.append((int(fields[1]), fields[3]))
    return openings


def score_of(result: str, white: bool) -> Optional[float]:
    if result == "1-0":
        return 1.0 if white else 0.0
    if result == "0-1":
        return 0.0 if white else 1.0
    if result == "1/2-1/2":
        return 0.5
    return None


@dataclass
class Tally:
    played: int = 0
    wins: int = 0
    draws: int = 0
    losses: int = 0
    counts: Dict[str, int] = field(default_factory=lambda: {k: 0 for k in FAULTS + ("opponent",)})
    scores: List[Tuple[int, float]] = field(default_factory=list)  # (game of the match, score)
    opening_names: Dict[int, str] = field(default_factory=dict)


def judge_job(tally: Tally, job: int, folder: str, native: bool, stopping: bool,
              hard_timeout: str, verbose: bool) -> None:
    setup_error = os.path.join(folder, "setup-error")
    if os.path.isfile(setup_error):
        report("job %d: %s" % (job, read_text(setup_error).rstrip("\n")))
        return
    log_lines = read_text(os.path.join(folder, "xboard.debug")).splitlines(keepends=True)
    died_words = read_text(os.path.join(folder, "died")).split()
    died = died_words[0] if died_words else ""
    status = read_text(os.path.join(folder, "xboard.status"), "?").strip()
    if status in ("124", "137") and not died:
        report("job %d: xboard stopped at the %ss bound" % (job, hard_timeout))
    offset = int(read_text(os.path.join(folder, "offset"), "0").strip() or 0)
    facts = debug.read_log(log_lines, native)
    games = pgn.read_games(os.path.join(folder, "games.pgn"))
    xboard_out = os.path.join(folder, "xboard.out")
    if not games and os.path.isfile(xboard_out):
        report("job %d: no game was recorded; xboard said:" % job)
        said = [l for l in read_text(xboard_out).splitlines()
                if l and not l.startswith("ALSA") and "aplay" not in l]
        for line in said[-5:]:
            print("    | " + line, file=sys.stderr)
    openings = read_openings(os.path.join(folder, "openings.tsv"))

    # Faults before the first game spoil the first one.
    faulty = set()
    for kind, game, text in facts.events:
        if kind == "note":
            report("job %d game %d: note: %s" % (job, game, text))
            continue
        game = max(game, 1)
        # An engine that died answers nothing any more; that is its crash,
        # not a fault of each game after it.
        if died == "first" and "still busy" in text:
            continue
        report("job %d game %d: protocol: %s" % (job, game, text))
        if quoted(text):
            excerpt(log_lines, quoted(text))
        faulty.add(game)

    crashed = False
    for index, record in enumerate(games, start=1):
        result = record.result if record.error is None else "*"
        reason = record.reason
        # A game cut off by a decided SPRT was never meant to be finished.
        if result == "*" and stopping:
            continue
        tally.played += 1
        fact = facts.games.get(index)
        # Without the log, xboard's own alternation tells the colour.
        colour = fact.colour if fact else ("w" if (index + offset) % 2 == 1 else "b")
        ours = record.white_moves if colour == "w" else record.black_moves
        # The opening's moves are in the game record, but Quorvex sent none of them.
        game = offset + index
        book_plies = 0
        if openings:
            book_plies, name = openings[(game - 1) // 2 % len(openings)]
            tally.opening_names[game] = name
        ours -= (book_plies + 1) // 2 if colour == "w" else book_plies // 2
        loser = {"1-0": "b", "0-1": "w"}.get(result, "")
        label = "job %d game %d (Quorvex %s)" % (job, index, "White" if colour == "w" else "Black")
        if verbose:
            report("%s: %s {%s}" % (label, result, reason))
        if record.error is not None:
            report("%s: protocol: the game record cannot be read: %s" % (label, record.error))
            faulty.add(index)
            continue

        # How the game ended, and whose doing it was.
        verdict = verdict_of_reason(reason)
        if result == "*":
            if died == "first" and not crashed:
                verdict, loser = "crash", colour
            elif died == "second":
                verdict = "opponent"
            else:
                verdict = "unfinished"
        elif died == "first" and verdict == "timeforfeit" and loser == colour:
            verdict = "crash"
        if verdict and verdict != "unfinished" and loser and loser != colour:
            verdict = "opponent"
        if verdict == "protocol":
            faulty.add(index)
        elif verdict:
            tally.counts[verdict] += 1
            crashed = crashed or verdict == "crash"
        if verdict:
            report("%s: %s: %s {%s}" % (label, verdict, result, reason))
            if "move:" in reason:
                move = reason.split("move: ", 1)[-1].split(" ", 1)[0]
                excerpt(log_lines, "<first : move " + move)
            elif "claim: '" in reason:
                excerpt(log_lines, "{" + reason.split("claim: '", 1)[1].split("'", 1)[0] + "}")

        # Every move Quorvex sent while the game ran must be in the game record.
        if not verdict and fact is not None and fact.taken != ours:
            report("%s: protocol: Quorvex sent %d moves, the game record has %d"
                   % (label, fact.taken, ours))
            faulty.add(index)
        # Every result line Quorvex printed must say what xboard decided.
        if fact is not None and verdict != "falseclaim":
            for claim in fact.claims:
                if claim.split(" ", 1)[0] != result:
                    report('%s: protocol: Quorvex printed "%s" but the game ended %s {%s}'
                           % (label, claim, result, reason))
                    excerpt(log_lines, "<first : " + claim)
                    faulty.add(index)

        if loser:
            won = loser != colour
            tally.wins += won
            tally.losses += not won
            tally.scores.append((game, 1.0 if won else 0.0))
        elif result == "1/2-1/2":
            tally.draws += 1
            tally.scores.append((game, 0.5))
    if died == "first" and not crashed:
        report("job %d: Quorvex died before its first game ended" % job)
        tally.counts["crash"] += 1
    if died == "second":
        report("job %d: the opponent died" % job)
    tally.counts["protocol"] += len(faulty)


def job_folders(work: str) -> List[str]:
    jobs = sorted((name for name in os.listdir(work)
                   if name.startswith("job") and name[3:].isdigit()
                   and os.path.isdir(os.path.join(work, name))), key=lambda name: int(name[3:]))
    return [os.path.join(work, name) for name in jobs]


def tag_openings(work: str, folders: List[str], names: Dict[int, str]) -> None:
    """Every game of the match in one file, match.pgn, each tagged with the
    opening it began from after its Round tag; the text is xboard's own."""
    out = []
    for folder in folders:
        text = read_text(os.path.join(folder, "games.pgn"))
        if not text:
            continue
        offset = int(read_text(os.path.join(folder, "offset"), "0").strip() or 0)
        game = 0
        for line in text.splitlines(keepends=True):
            if line.startswith("[Event "):
                game += 1
            out.append(line if line.endswith("\n") else line + "\n")
            if line.startswith("[Round ") and offset + game in names:
                out.append('[Opening "%s"]\n' % names[offset + game])
    if out:
        with open(os.path.join(work, "match.pgn"), "a", encoding="utf-8") as target:
            target.write("".join(out))


def judge_match(work: str, games: int, native: bool, judged: bool, control: str,
                started: float, hard_timeout: str, verbose: bool,
                test: Optional[Tuple[float, float, float, float]]) -> int:
    """Judges every job of a match, prints the summary line; the exit status."""
    stopping = os.path.exists(os.path.join(work, "stopping"))
    tally = Tally()
    folders = job_folders(work)
    for job, folder in enumerate(folders, start=1):
        judge_job(tally, job, folder, native, stopping, hard_timeout, verbose)
    if judged or stopping:
        games = tally.played
    missing = games - tally.played
    if missing > 0:
        report("%d of %d games were not played" % (missing, games))
        tally.counts["unfinished"] += missing
    report("%d of %d games, %s, %d s" % (tally.played, games, control, time.time() - started))
    tag_openings(work, folders, tally.opening_names)
    result = stats.pair_statistics(stats.pairs_of_games(tally.scores))
    sprt = stats.sprt(result, *test) if test else None
    counts = tally.counts
    print("games %d quorvex +%d =%d -%d illegal %d timeforfeit %d crash %d falseclaim %d protocol %d"
          " unfinished %d opponent %d %s"
          % (tally.played, tally.wins, tally.draws, tally.losses, counts["illegal"],
             counts["timeforfeit"], counts["crash"], counts["falseclaim"], counts["protocol"],
             counts["unfinished"], counts["opponent"], stats.summary_line(result, sprt)))
    return 0 if sum(counts[k] for k in FAULTS) == 0 else 1


def running_verdict(work: str, test: Tuple[float, float, float, float]) -> str:
    """The SPRT's verdict on the games finished so far, from the PGN files
    alone; Quorvex has White in the odd-numbered games of the match."""
    scores = []
    for folder in job_folders(work):
        offset = int(read_text(os.path.join(folder, "offset"), "0").strip() or 0)
        for index, record in enumerate(pgn.read_games(os.path.join(folder, "games.pgn")), 1):
            game = offset + index
            score = score_of(record.result, game % 2 == 1) if record.error is None else None
            if score is not None:
                scores.append((game, score))
    result = stats.pair_statistics(stats.pairs_of_games(scores))
    return stats.sprt(result, *test).verdict
