"""Command line of the match tools: PYTHONPATH=tools python3 -m match COMMAND ...

    stats [--sprt ELO0,ELO1] [--alpha A] [--beta B] [FILE]
        the statistics line of game pairs, one pair a line ("1 0.5") from
        FILE or standard input
"""

import argparse
import sys

from . import stats


class Refusal(Exception):
    """Bad input: one line on standard error and exit status 2."""


def run_stats(arguments):
    parser = argparse.ArgumentParser(prog="match stats")
    parser.add_argument("--sprt")
    parser.add_argument("--alpha", default="0.05")
    parser.add_argument("--beta", default="0.05")
    parser.add_argument("file", nargs="?")
    options = parser.parse_args(arguments)
    try:
        alpha = stats.parse_rate(options.alpha)
        beta = stats.parse_rate(options.beta)
        bounds = stats.parse_sprt(options.sprt) if options.sprt else None
    except ValueError as error:
        raise Refusal(str(error)) from None
    if options.file:
        try:
            with open(options.file, encoding="utf-8") as source:
                pairs = stats.read_pairs(source)
        except OSError as error:
            raise Refusal("cannot read '%s': %s" % (options.file, error.strerror)) from None
    else:
        pairs = stats.read_pairs(sys.stdin)
    result = stats.pair_statistics(pairs)
    test = stats.sprt(result, bounds[0], bounds[1], alpha, beta) if bounds else None
    print(stats.summary_line(result, test))
    return 0


COMMANDS = {"stats": run_stats}


def main(argv):
    if len(argv) < 1 or argv[0] not in COMMANDS:
        sys.stderr.write(__doc__)
        return 2
    try:
        return COMMANDS[argv[0]](argv[1:])
    except Refusal as refusal:
        print("match %s: %s" % (argv[0], refusal), file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
