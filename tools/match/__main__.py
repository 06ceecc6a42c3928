"""Command line of the match tools: PYTHONPATH=tools python3 -m match COMMAND ...

    stats [--sprt ELO0,ELO1] [--alpha A] [--beta B] [FILE]
        the statistics line of game pairs, one pair a line ("1 0.5") from
        FILE or standard input
    judge DIR [--games N] [--uci] [--judged] [--control TEXT] [--started SECONDS]
          [--hard-timeout SECONDS] [--verbose] [--sprt ELO0,ELO1 --alpha A --beta B]
        the summary line of the match whose job folders DIR holds; the faults on
        standard error; writes DIR/match.pgn; exit 0 when Quorvex is clear
    verdict DIR --sprt ELO0,ELO1 [--alpha A] [--beta B]
        the SPRT's verdict (H0, H1 or continue) on the games finished so far
    clock DIR [second]
        how the first engine (or the second) spent its clock
"""

import argparse
import sys

import os
import time

from . import clock, judge, pgn, stats


class Refusal(Exception):
    """Bad input: one line on standard error and exit status 2."""


def test_options(parser):
    parser.add_argument("--sprt")
    parser.add_argument("--alpha", default="0.05")
    parser.add_argument("--beta", default="0.05")


def read_test(options):
    """(elo0, elo1, alpha, beta) of --sprt, or None."""
    try:
        alpha = stats.parse_rate(options.alpha)
        beta = stats.parse_rate(options.beta)
        bounds = stats.parse_sprt(options.sprt) if options.sprt else None
    except ValueError as error:
        raise Refusal(str(error)) from None
    return (bounds[0], bounds[1], alpha, beta) if bounds else None


def run_stats(arguments):
    parser = argparse.ArgumentParser(prog="match stats")
    test_options(parser)
    parser.add_argument("file", nargs="?")
    options = parser.parse_args(arguments)
    test = read_test(options)
    if options.file:
        try:
            with open(options.file, encoding="utf-8") as source:
                pairs = stats.read_pairs(source)
        except OSError as error:
            raise Refusal("cannot read '%s': %s" % (options.file, error.strerror)) from None
    else:
        pairs = stats.read_pairs(sys.stdin)
    result = stats.pair_statistics(pairs)
    print(stats.summary_line(result, stats.sprt(result, *test) if test else None))
    return 0


def match_folder(path):
    if not os.path.isdir(os.path.join(path, "job1")):
        raise Refusal("no match records in '%s'" % path)
    return path


def run_judge(arguments):
    parser = argparse.ArgumentParser(prog="match judge")
    parser.add_argument("folder")
    parser.add_argument("--games", type=int, default=0)
    parser.add_argument("--uci", action="store_true")
    parser.add_argument("--judged", action="store_true")
    parser.add_argument("--control", default="")
    parser.add_argument("--started", type=float, default=time.time())
    parser.add_argument("--hard-timeout", default="?")
    parser.add_argument("--verbose", action="store_true")
    test_options(parser)
    options = parser.parse_args(arguments)
    test = read_test(options)
    return judge.judge_match(match_folder(options.folder), options.games, not options.uci,
                             options.judged, options.control or "judged from the records in "
                             + options.folder, options.started, options.hard_timeout,
                             options.verbose, test)


def run_verdict(arguments):
    parser = argparse.ArgumentParser(prog="match verdict")
    parser.add_argument("folder")
    test_options(parser)
    options = parser.parse_args(arguments)
    test = read_test(options)
    if test is None:
        raise Refusal("verdict needs --sprt ELO0,ELO1")
    print(judge.running_verdict(options.folder, test))
    return 0


def run_clock(arguments):
    if len(arguments) not in (1, 2) or (len(arguments) == 2 and arguments[1] not in ("first",
                                                                                      "second")):
        raise Refusal("usage: clock_use.sh DIR [second] (the records of tools/match.sh --keep DIR)")
    if not os.path.isdir(os.path.join(arguments[0], "job1")):
        raise Refusal("usage: clock_use.sh DIR [second] (the records of tools/match.sh --keep DIR)")
    print(clock.clock_lines(clock.clock_use(arguments[0], arguments[1:] == ["second"])))
    return 0


COMMANDS = {"stats": run_stats, "judge": run_judge, "verdict": run_verdict, "clock": run_clock}


def main(argv):
    if len(argv) < 1 or argv[0] not in COMMANDS:
        sys.stderr.write(__doc__)
        return 2
    try:
        return COMMANDS[argv[0]](argv[1:])
    except pgn.ReaderMissing as missing:
        print("match %s: %s" % (argv[0], missing), file=sys.stderr)
        return 2
    except Refusal as refusal:
        print("match %s: %s" % (argv[0], refusal), file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
