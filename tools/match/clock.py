"""How an engine of a kept match spent its clock (tools/clock_use.sh).

From the records that tools/match.sh --keep DIR leaves: the think time and
depth of each of the engine's moves out of the comments xboard writes after
them ("+0.20/5 1.5": score/depth seconds), and its clock before each move
out of xboard's "time" commands in the debug log.
"""

import os
import re
from dataclasses import dataclass

from . import pgn
from .judge import job_folders, read_text

THINK = re.compile(r"[-+#0-9.]+/([0-9]+)(?:\s+(\S+))?")
FORFEIT = re.compile(r"(White|Black) (loses|wins) on time", re.IGNORECASE)


def leading_number(text: str) -> float:
    number = re.match(r"[0-9]*\.?[0-9]*", text).group(0)
    return float(number) if number not in ("", ".") else 0.0


@dataclass
class ClockUse:
    games: int = 0
    thinks: int = 0
    seconds: float = 0.0
    longest: float = 0.0
    depths: int = 0
    quick: int = 0  # thinks under a tenth of a second: xboard writes no time
    least_clock: int = -1  # centiseconds, -1 when no "time" was sent
    forfeits: int = 0  # games lost on time by either side


def clock_use(folder: str, second: bool = False) -> ClockUse:
    """The first engine's clock use (the second's with `second`) in a match's records.

    The first engine has White in the odd-numbered games of the match."""
    use = ClockUse()
    tag = ">second: time " if second else ">first : time "
    for job in job_folders(folder):
        offset = int(read_text(os.path.join(job, "offset"), "0").strip() or 0)
        games_file = os.path.join(job, "games.pgn")
        if not os.path.isfile(games_file):
            continue
        for index, game in enumerate(pgn.read_games(games_file), start=1):
            use.games += 1
            ours = 1 if ((offset + index) % 2 == 1) != second else 0
            if any(FORFEIT.match(text) for _, text in game.comments):
                use.forfeits += 1
            for ply, text in game.comments:
                think = THINK.match(text)
                if ply % 2 != ours or think is None:
                    continue
                use.thinks += 1
                use.depths += int(think.group(1))
                seconds = leading_number(think.group(2) or "")
                if think.group(2) is None:
                    use.quick += 1
                use.seconds += seconds
                use.longest = max(use.longest, seconds)
        for line in read_text(os.path.join(job, "xboard.debug")).splitlines():
            if tag in line:
                value = int(float(line.split()[-1]))
                if use.least_clock < 0 or value < use.least_clock:
                    use.least_clock = value
    return use


def clock_lines(use: ClockUse) -> str:
    if use.thinks == 0:
        first = "games %d moves 0" % use.games
    else:
        least = "%.2f s" % (use.least_clock / 100) if use.least_clock >= 0 else "n/a"
        first = ("games %d moves %d think mean %.2f s longest %.1f s depth mean %.2f under 0.1 s"
                 " %.0f%% least clock %s" % (use.games, use.thinks, use.seconds / use.thinks,
                                             use.longest, use.depths / use.thinks,
                                             100 * use.quick / use.thinks, least))
    return first + "\ntime forfeits in the games (either side): %d" % use.forfeits
