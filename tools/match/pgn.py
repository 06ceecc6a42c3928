"""Games from PGN files, read by the one PGN reader of the tools.

tools/pgn_to_json.mjs reads the PGN with chess.js and writes each game as a
line of JSON; this turns those lines into Game values. Nothing here reads PGN
text itself.
"""

import json
import os
import subprocess
from dataclasses import dataclass, field
from typing import List, Optional, Tuple

READER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                      "pgn_to_json.mjs")


class ReaderMissing(Exception):
    """node or chess.js is not there; the message says which."""


@dataclass
class Game:
    number: int  # its place in the file, from 1
    line: int  # the line of the file where it begins
    tags: dict = field(default_factory=dict)
    moves: List[str] = field(default_factory=list)  # coordinates, e.g. "e7e8q"
    comments: List[Tuple[int, str]] = field(default_factory=list)  # (ply followed, text)
    result: str = "*"
    error: Optional[str] = None  # why the game could not be read

    @property
    def reason(self) -> str:
        """The last comment of the game: where xboard says how it ended."""
        return self.comments[-1][1] if self.comments else ""

    @property
    def white_moves(self) -> int:
        return (len(self.moves) + 1) // 2

    @property
    def black_moves(self) -> int:
        return len(self.moves) // 2


def game_of_json(line: str) -> Game:
    data = json.loads(line)
    return Game(number=data["game"], line=data["line"], tags=data.get("tags", {}),
                moves=data.get("moves", []),
                comments=[(c["ply"], c["text"]) for c in data.get("comments", [])],
                result=data.get("result", "*"), error=data.get("error"))


def read_games(path: str) -> List[Game]:
    """Every game of a PGN file; a game chess.js cannot read comes with its error.

    A missing or empty file has no games. Raises ReaderMissing when node or
    chess.js is not installed."""
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        return []
    try:
        run = subprocess.run(["node", READER, path], capture_output=True, text=True, check=False)
    except FileNotFoundError:
        raise ReaderMissing("node is not installed (Debian package nodejs)") from None
    if run.returncode == 2:
        raise ReaderMissing(run.stderr.strip().splitlines()[0] if run.stderr.strip() else
                            "the PGN reader failed")
    return [game_of_json(line) for line in run.stdout.splitlines() if line.strip()]
