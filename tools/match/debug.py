"""xboard's debug log of a match (-debugMode), read for the judge.

Quorvex's output belongs to the game whose "result" it has not yet read: it
answers that command with an error line, which marks where it stood. Under
--uci the adapter does not answer "result", so lines are counted by the
games instead.
"""

import re
from dataclasses import dataclass, field
from typing import Dict, List, Tuple

MOVE = re.compile(r"[a-h][1-8][a-h][1-8][nbrq]?")
RESULT_LINES = {
    "1-0 {White mates}",
    "0-1 {Black mates}",
    "1/2-1/2 {Stalemate}",
    "1/2-1/2 {Draw by repetition}",
    "1/2-1/2 {Draw by fifty move rule}",
}
# Lines that xboard could take for a command of the engine's, were they sent
# before the handshake.
KEYWORD = re.compile(r"(move|Error|Illegal|illegal|resign|offer|tell|askuser|feature|pong|hint|Hint"
                     r"|setboard|[0-9]|1/2|#)")
FROM_ENGINE = re.compile(r"([0-9]+) <first : ")
TO_ENGINE = re.compile(r"([0-9]+) >first : ")
UNKNOWN = "Error (unknown command): "


def is_move(word: str) -> bool:
    return MOVE.fullmatch(word) is not None


def is_thinking(text: str) -> bool:
    """A line of thinking output: depth, score, time, nodes, then moves."""
    words = text.split()
    if len(words) < 4 or not words[0].isdigit() or re.fullmatch(r"-?[0-9]+", words[1]) is None:
        return False
    if not words[2].isdigit() or not words[3].isdigit():
        return False
    return all(is_move(word) for word in words[4:])


@dataclass
class GameFacts:
    colour: str  # Quorvex's colour, "w" or "b"
    taken: int = 0  # moves xboard took from Quorvex while the game ran
    claims: List[str] = field(default_factory=list)  # result lines Quorvex printed


@dataclass
class LogFacts:
    games: Dict[int, GameFacts] = field(default_factory=dict)  # by game of the job, from 1
    # In the order found: ("fault", game, text) with game 0 before the first
    # game, and ("note", game, text) for what is worth a word but spoils nothing.
    events: List[Tuple[str, int, str]] = field(default_factory=list)


def read_log(lines, native: bool) -> LogFacts:
    """What the log tells: each game's facts, and the faults and notes found."""
    facts = LogFacts()
    fault = lambda game, text: facts.events.append(("fault", game, text))
    game = 0
    results_sent = results_read = 0
    sent_result = set()
    new_since_result = False
    await_first_command = False
    protover_stamp = 0
    protover_seen = False
    xboard_sent = False
    taken: Dict[int, int] = {}
    claims: Dict[int, List[str]] = {}
    colour: Dict[int, str] = {}
    for line in lines:
        line = line.rstrip("\n")
        engine = FROM_ENGINE.search(line)
        sent = None if engine else TO_ENGINE.search(line)
        if line.startswith("New game ("):
            game += 1
            colour[game] = "w" if re.search(r"\(w\)[ \t]*$", line) else "b"
            if native and results_sent > results_read:
                fault(game, "game %d began while Quorvex was still busy with game %d: a move it was"
                      " thinking about could land in the new game" % (game, results_read + 1))
            continue
        if line.startswith("Ignoring move out of turn by first"):
            fault(results_read + 1 if native else game, 'xboard did not take a move: "%s"' % line)
            continue
        if sent:
            stamp, text = int(sent.group(1)), line[sent.end():]
            if await_first_command:
                await_first_command = False
                if stamp - protover_stamp > 1000:
                    fault(0, "xboard waited %d ms after the error reply to protover"
                          % (stamp - protover_stamp))
            if native and text.startswith("ping"):
                fault(game, 'xboard sent "%s", which Quorvex does not answer' % text)
            if text.startswith("result "):
                results_sent += 1
                sent_result.add(results_sent)
                new_since_result = False
            if text == "new":
                new_since_result = True
            # xboard takes back a move that Quorvex finished after the end of a
            # game with "undo", which Quorvex does not know. That is harmless
            # once "new" has gone before it, as Quorvex reads the two in order.
            if native and text == "undo":
                if new_since_result:
                    facts.events.append(("note", results_sent, 'a move came after the end of the'
                                         ' game; xboard sent "undo" after "new"'))
                else:
                    fault(game, 'xboard sent "undo" during a game, and Quorvex does not know it')
            if text == "xboard":
                xboard_sent = True
            continue
        if not engine:
            continue
        stamp, text = int(engine.group(1)), line[engine.end():]
        current = results_read + 1 if native else game
        if native and not protover_seen:
            if text == UNKNOWN + "protover":
                protover_seen = True
                protover_stamp = stamp
                await_first_command = True
            elif KEYWORD.match(text):
                fault(0, 'start-up line xboard may misread: "%s"' % text)
            continue
        if text.startswith("move "):
            if current not in sent_result:
                taken[current] = taken.get(current, 0) + 1
            if not is_move(text[5:]):
                fault(current, 'malformed move line: "%s"' % text)
            continue
        if text in RESULT_LINES:
            claims.setdefault(current, []).append(text)
            continue
        if text.startswith(UNKNOWN):
            word = text[len(UNKNOWN):]
            if word == "result":
                results_read += 1
            if native and is_move(word):
                fault(current, 'Quorvex refused the move "%s" that xboard sent' % word)
            continue
        if not native or text == "" or is_thinking(text):
            continue
        fault(current, 'line xboard may misread: "%s"' % text)
    if native and not xboard_sent:
        fault(0, 'xboard did not send "xboard"')
    if native and not protover_seen:
        fault(0, 'Quorvex never answered "protover"')
    for g in range(1, game + 1):
        facts.games[g] = GameFacts(colour.get(g, "b"), taken.get(g, 0), claims.get(g, []))
    return facts
