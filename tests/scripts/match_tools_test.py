"""Unit tests of tools/match/ (run by match_tools.sh, or
PYTHONPATH=tools python3 tests/scripts/match_tools_test.py).

The worked values of the statistics line are in match_tools.sh; here are the
parts that other scripts use directly (the pairs, the interval's ends, the
SPRT), and the reading of xboard's log, line by line."""

import contextlib
import io
import json
import math
import os
import tempfile
import unittest

import level_curve
import measure_level
import referee
from match import chess960, debug, judge, stats

# The start of every log of the xboard program: the handshake.
HANDSHAKE = [
    "100 >first : xboard",
    "101 <first : Error (unknown command): protover",
    "102 >first : new",
]


def events(lines, native=True):
    return [(kind, game, text) for kind, game, text in debug.read_log(lines, native).events]


class PairsAndIntervals(unittest.TestCase):
    def test_pairs_need_both_games(self):
        # Game 3 has no partner yet; games come in any order.
        self.assertEqual(stats.pairs_of_games([(2, 0.5), (3, 1.0), (1, 1.0), (6, 0.0), (5, 0.5)]),
                         [(1.0, 0.5), (0.5, 0.0)])

    def test_normal_interval_ends(self):
        result = stats.pair_statistics([(1, 0.5), (0.5, 0.5), (1, 1), (0, 0.5)])
        self.assertFalse(result.wilson)
        self.assertAlmostEqual(result.low, -106.7, delta=0.05)
        self.assertAlmostEqual(result.high, 379.6, delta=0.05)
        self.assertAlmostEqual(result.half_width, (result.high - result.low) / 2)
        self.assertEqual(result.pentanomial, (0, 1, 1, 1, 1))

    def test_wilson_where_the_normal_interval_runs_past_zero(self):
        result = stats.pair_statistics([(0, 0)] * 99 + [(0.5, 0)])
        self.assertTrue(result.wilson)
        self.assertEqual(result.half_width, math.inf)
        self.assertLess(result.low, result.elo)
        self.assertLess(result.elo, result.high)
        self.assertLess(result.high, 0)

    def test_a_score_of_one(self):
        result = stats.pair_statistics([(1, 1)] * 3)
        self.assertEqual((result.elo, result.high, result.half_width), (math.inf, math.inf, None))
        self.assertTrue(math.isfinite(result.low))
        self.assertEqual(result.los, 1.0)

    def test_no_pairs(self):
        result = stats.pair_statistics([])
        self.assertIsNone(result.elo)
        self.assertEqual(stats.sprt(result, 0, 10).verdict, "continue")

    def test_sprt_waits_for_ten_pairs(self):
        nine = stats.pair_statistics([(1, 1)] * 9)
        ten = stats.pair_statistics([(1, 1)] * 10)
        self.assertGreater(stats.sprt(nine, 0, 10).llr, stats.sprt(nine, 0, 10).upper)
        self.assertEqual(stats.sprt(nine, 0, 10).verdict, "continue")
        self.assertEqual(stats.sprt(ten, 0, 10).verdict, "H1")
        self.assertEqual(stats.sprt(stats.pair_statistics([(0, 0)] * 10), 0, 10).verdict, "H0")

    def test_refused_bounds_and_rates(self):
        for text in ("5", "10,0", "0,0", "a,b", "0,10,20", "nan,1", ""):
            with self.subTest(text=text), self.assertRaises(ValueError):
                stats.parse_sprt(text)
        self.assertEqual(stats.parse_sprt("-5,5.5"), (-5.0, 5.5))
        for text in ("0", "1", "1.5", "-0.1", "x"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                stats.parse_rate(text)


class XboardLog(unittest.TestCase):
    def test_a_clean_game(self):
        facts = debug.read_log(HANDSHAKE + [
            "New game (w)",
            "200 <first : 1 20 0 30 e2e4",
            "201 <first : move e2e4",
            "202 >first : e7e5",
            "203 <first : move g1f3",
            "204 <first : 1-0 {White mates}",
            "205 >first : result 1-0 {White mates}",
            "206 <first : Error (unknown command): result",
            # After the result: no longer counted for game 1.
            "207 <first : move d2d4",
            "New game (b)",
            "300 >first : new",
        ], native=True)
        self.assertEqual(facts.events, [])
        self.assertEqual(facts.games[1].colour, "w")
        self.assertEqual(facts.games[1].taken, 2)
        self.assertEqual(facts.games[1].claims, ["1-0 {White mates}"])
        self.assertEqual(facts.games[2].colour, "b")

    def test_faults(self):
        game = HANDSHAKE + ["New game (w)"]
        # lines after the handshake | the fault found, with the game it spoils
        cases = [
            (["200 <first : Illegal move: e2e4"],
             (1, 'line xboard may misread: "Illegal move: e2e4"')),
            (["200 <first : move e2e9"], (1, 'malformed move line: "move e2e9"')),
            (["200 <first : Error (unknown command): e7e5"],
             (1, 'Quorvex refused the move "e7e5" that xboard sent')),
            # "result" and then "undo" before the next "new": Quorvex would take
            # the undo in the game just ended.
            (["200 >first : result 1-0", "201 <first : Error (unknown command): result",
              "202 >first : undo"],
             (1, 'xboard sent "undo" during a game, and Quorvex does not know it')),
            (["200 >first : ping 1"], (1, 'xboard sent "ping 1", which Quorvex does not answer')),
            (["Ignoring move out of turn by first: e2e4"],
             (1, 'xboard did not take a move: "Ignoring move out of turn by first: e2e4"')),
            (["200 >first : result 1-0", "New game (b)"],
             (2, "game 2 began while Quorvex was still busy with game 1: a move it was thinking"
                 " about could land in the new game")),
        ]
        for lines, expected in cases:
            with self.subTest(lines=lines):
                self.assertEqual(events(game + lines), [("fault",) + expected])

    def test_the_handshake(self):
        cases = [
            (["100 >first : xboard", "101 <first : move e2e4"],
             [(0, 'start-up line xboard may misread: "move e2e4"'),
              (0, 'Quorvex never answered "protover"')]),
            (["101 <first : Error (unknown command): protover"],
             [(0, 'xboard did not send "xboard"')]),
            (["100 >first : xboard", "101 <first : Error (unknown command): protover",
              "1500 >first : new"],
             [(0, "xboard waited 1399 ms after the error reply to protover")]),
        ]
        for lines, expected in cases:
            with self.subTest(lines=lines):
                self.assertEqual(events(lines), [("fault",) + e for e in expected])

    def test_undo_after_new_is_a_note(self):
        found = events(HANDSHAKE + ["New game (w)", "200 >first : result 1-0", "201 >first : new",
                                    "202 >first : undo"])
        self.assertEqual(found, [("note", 1, 'a move came after the end of the game; xboard sent'
                                  ' "undo" after "new"')])

    def test_under_the_adapter_lines_are_counted_by_games(self):
        facts = debug.read_log(["New game (w)", "200 <first : move e2e4", "201 <first : anything",
                                "New game (b)", "300 <first : move e7e5",
                                "301 <first : move d7d5"], native=False)
        self.assertEqual(facts.events, [])
        self.assertEqual([facts.games[1].taken, facts.games[2].taken], [1, 2])


class Endings(unittest.TestCase):
    def test_xboard_comments(self):
        cases = [
            ("White mates", ""),
            ("Draw by repetition", ""),
            ("False illegal-move claim", "protocol"),
            ("White makes false claim: '1-0 {White mates}'", "falseclaim"),
            ("Black wins: illegal move: e1e8", "illegal"),
            ("xboard: invalid move", "illegal"),
            ("White loses on time", "timeforfeit"),
            ("Black's flag fell", "timeforfeit"),
            ("xboard exited unexpectedly", "crash"),
            ("Quorvex crashed", "crash"),
        ]
        for reason, verdict in cases:
            with self.subTest(reason=reason):
                self.assertEqual(judge.verdict_of_reason(reason), verdict)


def pgn_game(round_, result, moves):
    return ('[Event "Computer Chess Game"]\n[Round "%s"]\n[Result "%s"]\n\n%s {end} %s\n\n'
            % (round_, result, moves, result))


class RunningVerdict(unittest.TestCase):
    """The verdict reads each job's file as it grows, games cut anywhere."""

    def test_a_file_read_in_pieces_counts_every_game_once(self):
        games = [pgn_game(1, "1-0", "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7#"),
                 pgn_game(2, "0-1", "1. f3 e5 2. g4 Qh4#"),
                 pgn_game(3, "1/2-1/2", "1. d4 d5"),
                 pgn_game(4, "*", "1. c4"),
                 pgn_game(5, "1-0", "1. e4 e5")]
        text = "".join(games).encode()
        # Cuts inside a move text, right after a tag section, between games.
        cuts = [40, len(games[0]) + 60, len(games[0]) + len(games[1]) + 1,
                len("".join(games[:3])) - 3, len("".join(games[:4])), len(text)]
        cuts.insert(2, text.index(b"\n\n", len(games[0])) + 2)
        with tempfile.TemporaryDirectory() as work:
            os.mkdir(os.path.join(work, "job1"))
            with open(os.path.join(work, "job1", "offset"), "w") as out:
                out.write("2\n")
            for cut in sorted(cuts):
                with open(os.path.join(work, "job1", "games.pgn"), "wb") as out:
                    out.write(text[:cut])
                judge.running_verdict(work, (0, 10, 0.05, 0.05))
            with open(os.path.join(work, "verdict.json")) as state:
                job = json.load(state)["job1"]
        # Games 3 to 7 of the match; Quorvex has White in the odd ones.
        self.assertEqual(job["games"], 5)
        self.assertEqual(job["read"], len(text))
        self.assertEqual(job["scores"], [[3, 1.0], [4, 1.0], [5, 0.5], [7, 1.0]])


class LevelFit(unittest.TestCase):
    """measure_level.py's rating of a level from its matches' result lines."""

    LINE = ("games 256 Quorvex +34 =18 -204 timeforfeit 0 illegal 0 crash 0 adjudicated 0 void 0 "
            "score 0.1680 pairs 128 pentanomial 80/17/27/1/3 elo {elo} +- {half} los 0.0%\n")

    def fit(self, *matches):
        with tempfile.TemporaryDirectory() as work:
            entries = []
            for number, (anchor, elo, half) in enumerate(matches):
                path = os.path.join(work, f"{number}.out")
                with open(path, "w") as out:
                    out.write(self.LINE.format(elo=elo, half=half))
                rating, se = measure_level.parse_anchor(anchor)
                entries.append((anchor, rating, se, path))
            with contextlib.redirect_stdout(io.StringIO()):
                return measure_level.fit(entries)

    def test_matches_against_one_level_share_its_error(self):
        # However many games are played against it, a level of 1293 +- 59
        # cannot place another one more closely than it is placed itself.
        rating, se = self.fit(("1293+-59", -278.0, 54.0), ("1293+-59", -261.5, 48.3))
        one = 1 / (54.0 / 1.959964) ** 2
        other = 1 / (48.3 / 1.959964) ** 2
        difference = (one * -278.0 + other * -261.5) / (one + other)
        self.assertAlmostEqual(rating, 1293 + difference, delta=0.01)
        self.assertAlmostEqual(se, math.sqrt(1 / (one + other) + (59 / 1.959964) ** 2), delta=1e-9)

    def test_anchors_without_error_combine_by_their_matches(self):
        rating, se = self.fit(("1800", 100.0, 98.0), ("1900", 0.0, 98.0))
        self.assertAlmostEqual(rating, 1900.0, delta=0.01)
        self.assertAlmostEqual(se * 1.959964, 98.0 / math.sqrt(2), delta=1e-6)


class LevelCurve(unittest.TestCase):
    """level_curve.py's reading of a points file: files beside it, comments
    and blank lines skipped, each point's games summed over its matches."""

    def test_points_file(self):
        with tempfile.TemporaryDirectory() as work:
            for name, elo in (("a.out", -100.0), ("b.out", 0.0)):
                with open(os.path.join(work, name), "w") as out:
                    out.write(LevelFit.LINE.format(elo=elo, half=60.0))
            points = os.path.join(work, "points")
            with open(points, "w") as out:
                out.write("# asked, then the matches\n\n1400 1500=a.out 1400=b.out  # two\n1200 1300=a.out\n")
            rows = level_curve.measure(level_curve.read_points(points))
        self.assertEqual([(r[0], round(r[1]), r[3], r[4]) for r in rows],
                         [(1400, 1400, 512, "1400, 1500"), (1200, 1200, 256, "1300")])
        self.assertAlmostEqual(rows[0][2], 60.0 / math.sqrt(2), delta=1e-6)


class RefereeReading(unittest.TestCase):
    def test_protocol_by_program_name(self):
        cases = [
            ("build/quorvex", "auto", "xboard"),
            ("/usr/games/quorvex -x", "auto", "xboard"),
            ("C:/q/quorvex.exe", "auto", "xboard"),
            ("build/quorvex-uci", "auto", "uci"),
            ("/usr/games/stockfish", "auto", "uci"),
            ("python3 spoiler.py build/quorvex", "auto", "uci"),
            ("python3 spoiler.py build/quorvex", "xboard", "xboard"),
            ("build/quorvex", "uci", "uci"),
        ]
        for command, asked, protocol in cases:
            self.assertEqual(referee.protocol_of(command, asked), protocol, command)

    def test_xboard_thinking_lines(self):
        cases = [
            ("5 31 12 4410 e2e4 e7e5 g1f3", ("5", 31)),
            ("9 -120 300 99 d7d8q", ("9", -120)),
            ("3 0 0 21", ("3", 0)),
            ("12 10003 40 777 h7h8q", ("12", referee.MATE_SCORE)),
            ("12 -10003 40 777", ("12", -referee.MATE_SCORE)),
            ("move e2e4", None),
            ("5 31 12 e2e4", None),  # no node count
            ("-5 31 12 44 e2e4", None),
            ("5 31 12 44 Nf3", None),  # a move the protocol does not write
            ("1-0 {White mates}", None),
            ("", None),
        ]
        for line, expected in cases:
            self.assertEqual(referee.xboard_thinking(line), expected, line)

    def test_uci_scores(self):
        cases = [
            ("info depth 5 score cp 31 pv e2e4", 31),
            ("info depth 5 score cp -7 lowerbound pv e2e4", -7),
            ("info depth 9 score mate 3 pv h5f7", referee.MATE_SCORE),
            ("info depth 9 score mate -2 pv h5f7", -referee.MATE_SCORE),
            ("info depth 9 score", None),
            ("info depth 9 score wdl 1 pv e2e4", None),
            ("info depth 9 score cp x pv e2e4", None),
            ("info depth 9 pv e2e4", None),
        ]
        for line, expected in cases:
            self.assertEqual(referee.uci_score(line.split()), expected, line)

    def test_adjudication_needs_both_engines_four_moves(self):
        won = [1000, 1200, 5000, referee.MATE_SCORE]
        cases = [
            ([won, won], "1-0"),
            ([[-s for s in won], [-s for s in won]], "0-1"),
            ([won, won[:3]], None),  # the second engine has spoken three times
            ([won, [999] + won[1:]], None),
            ([[0] + won, [5] * 3 + won], "1-0"),  # only the last four count
            ([won, [-s for s in won]], None),
        ]
        for scores, expected in cases:
            self.assertEqual(referee.adjudicate(scores), expected, scores)

    def test_game_lines_summarized_again(self):
        line = lambda n, colour, result, points, reason: (  # noqa: E731
            f"game {n} Quorvex {colour} {result} {points} ({reason}) plies 80\n")
        first = [line(1, "white", "1-0", 1, "White mates"),
                 line(2, "black", "1-0", 0, "Black forfeits on time"),
                 "game 3 void: start: OSError()\n",
                 line(3, "white", "0-1", 0, "White makes an illegal move: e1e8")]
        second = [line(1, "white", "1/2-1/2", 0.5, "Threefold repetition"),
                  line(2, "black", "0-1", 1, "White crashed")]
        results, label = referee.results_of_lines([first, second])
        self.assertEqual(label, "Quorvex")
        self.assertEqual([r["kind"] for r in results],
                         [None, "timeforfeit", "illegal", None, "crash"])
        # Game 3 of the first part has no partner: the parts' games never pair.
        self.assertEqual(referee.summary(results, label),
                         "games 5 Quorvex +2 =1 -2 timeforfeit 1 illegal 1 crash 1 adjudicated 0 "
                         "void 0 score 0.5000 " + stats.summary_line(
                             stats.pair_statistics([(1.0, 0.0), (0.5, 1.0)])))

    def test_the_sprt_on_the_result_line(self):
        # Twelve pairs won 2-0: H1 of 10 against 0 is accepted; with only the
        # first nine, which is fewer than the test waits for, not yet.
        won = [{"index": g, "void": False, "points": 1.0, "reason": "White mates", "kind": None}
               for g in range(24)]
        test = referee.arguments(["--engine1", "build/quorvex-uci", "--sprt", "0,10"]).test
        self.assertEqual(test, (0.0, 10.0, 0.05, 0.05))
        self.assertTrue(referee.summary(won, "q", test).endswith(" sprt H1"))
        self.assertTrue(referee.summary(won[:18], "q", test).endswith(" sprt continue"))
        self.assertNotIn("sprt", referee.summary(won, "q"))

    def test_xboard_level_minutes(self):
        for base_ms, text in [(60000, "1"), (300000, "5"), (90000, "1:30"), (10000, "0:10"),
                              (500, "0:01")]:
            self.assertEqual(referee.level_minutes(base_ms), text, base_ms)

    def test_refused_command_lines(self):
        cases = [
            ["--tc", "0+1"],
            ["--tc", "fast"],
            ["--tc", "60+-1"],
            ["--games", "0"],
            ["--option1", "Hash"],
            # The default first engine speaks xboard, which has no options.
            ["--option1", "Hash=16"],
            ["--engine2", "build/quorvex", "--seed2", "5"],
            ["--sprt", "5"],
            ["--sprt", "10,0"],
            ["--sprt", "0,10", "--alpha", "1.5"],
            ["--beta", "0"],
            # The default first engine speaks xboard, which plays no Chess960.
            ["--chess960"],
        ]
        for argv in cases:
            with contextlib.redirect_stderr(io.StringIO()), self.assertRaises(SystemExit):
                referee.arguments(argv)


class Chess960Starts(unittest.TestCase):
    def test_scharnagl_numbers(self):
        for number, rank in [(0, "BBQNNRKR"), (1, "BQNBNRKR"), (518, "RNBQKBNR"),
                             (959, "RKRNNQBB")]:
            self.assertEqual(chess960.back_rank(number), rank, number)
        self.assertEqual(chess960.start_fen(518),
                         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1")

    def test_every_start_is_a_chess960_start_once(self):
        ranks = [chess960.back_rank(n) for n in range(chess960.START_POSITIONS)]
        self.assertEqual(len(set(ranks)), 960)
        for rank in ranks:
            self.assertEqual(sorted(rank), sorted("RNBQKBNR"), rank)
            bishops = [f for f, piece in enumerate(rank) if piece == "B"]
            self.assertEqual((bishops[0] + bishops[1]) % 2, 1, rank)
            rooks = [f for f, piece in enumerate(rank) if piece == "R"]
            self.assertTrue(rooks[0] < rank.index("K") < rooks[1], rank)

    def test_the_referee_takes_the_starts_in_a_shuffled_order(self):
        openings = referee.chess960_openings(960)
        self.assertEqual(sorted(o["fen"] for o in openings),
                         sorted(chess960.start_fen(n) for n in range(960)))
        self.assertEqual(openings, referee.chess960_openings(960))
        self.assertNotEqual(openings[0], referee.chess960_openings(961)[0])


if __name__ == "__main__":
    unittest.main()
