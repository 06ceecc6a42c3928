#!/usr/bin/env python3
"""Measures one playing level of quorvex-uci on Stockfish's rating scale.

  tools/measure_level.py --elo 1350 --anchor 1350 --anchor 1500 \\
      --games 128 --jobs 4 --out DIR

plays quorvex-uci with UCI_LimitStrength=true, UCI_Elo=ELO (a Seed per game)
against /usr/games/stockfish with UCI_LimitStrength=true, UCI_Elo=ANCHOR,
Threads=1 and Hash=16, at 60 s + 0.6 s a game (--tc), through
tools/referee.py: the openings of the suite in turn, each with both
colours, the games split evenly between the anchors. --elo 0 plays full
strength (UCI_LimitStrength false). An anchor may also be another level of
quorvex-uci, for the levels below Stockfish's lowest: --anchor-level
ELO=RATING[+-ERROR] plays the level of UCI_Elo ELO and takes it to stand at
RATING, with its own 95 % error.

Each match's result line is kept in DIR/ANCHOR.out, the games in
DIR/ANCHOR.pgn. The rating of each match is the anchor's plus the Elo
difference of its game pairs; the level's rating combines them by their
inverse variances, an anchor's own error added to its match's. The 95 %
interval follows. A spread between the matches larger than their errors
says the two scales differ there (a chi-square with one degree of freedom
fewer than the matches is printed).

  tools/measure_level.py --fit 1350=DIR/1350.out 1500=DIR/1500.out ...

fits existing result lines instead of playing (RATING[+-ERROR]=FILE).
--chess960 plays from the referee's Chess960 start positions instead of the
suite's openings.
"""

import argparse
import math
import os
import random
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
Z95 = 1.959964
# Past this chi-square (10 % for one degree of freedom) the matches disagree
# about the offset alone, and the spread of the curve is fitted as well.
SPREAD_CHI2 = 2.706
# Draws of the spread fit's interval; seeded, so the figures repeat.
SPREAD_DRAWS = 100000


def fit_line(points):
    """Rating R and spread k with anchor = R - k * elo difference, weighted
    by 1 / se^2, from (anchor, elo difference, se) points; None when the
    points do not fix a line."""
    w = [1 / (se * se) for _, _, se in points]
    sw = sum(w)
    mx = sum(wi * d for wi, (_, d, _) in zip(w, points)) / sw
    my = sum(wi * a for wi, (a, _, _) in zip(w, points)) / sw
    sxx = sum(wi * (d - mx) ** 2 for wi, (_, d, _) in zip(w, points))
    if sxx <= 0:
        return None
    slope = sum(wi * (d - mx) * (a - my) for wi, (a, d, _) in zip(w, points)) / sxx
    if slope >= 0:
        return None
    return my - slope * mx, -slope


def spread_fit(points):
    """The two-parameter fit and the 95 % ranges of R and k, by drawing each
    match's Elo difference from its normal error and fitting again."""
    best = fit_line(points)
    if best is None:
        return None
    draws = random.Random(1)
    ratings, spreads = [], []
    for _ in range(SPREAD_DRAWS):
        line = fit_line([(a, draws.gauss(d, se), se) for a, d, se in points])
        if line is not None:
            ratings.append(line[0])
            spreads.append(line[1])
    ratings.sort()
    spreads.sort()
    at = lambda values, p: values[min(len(values) - 1, int(p * len(values)))]
    return best, (at(ratings, 0.025), at(ratings, 0.975)), (at(spreads, 0.025), at(spreads, 0.975))


def parse_result(path):
    """Games, score, Elo and its standard error from a referee's result line."""
    line = None
    with open(path) as f:
        for text in f:
            if text.startswith("games "):
                line = text.strip()
    if line is None:
        raise SystemExit(f"{path}: no result line")
    games = int(line.split()[1])
    score = float(re.search(r" score ([0-9.]+)", line).group(1))
    plain = re.search(r" elo (-?[0-9.]+) \+- ([0-9.]+) ", line)
    if plain:
        return line, games, score, float(plain.group(1)), float(plain.group(2)) / Z95
    ends = re.search(r" elo (\S+) \+- \S+ \((\S+), (\S+)\)", line)
    if ends and "inf" not in ends.group(1) + ends.group(2) + ends.group(3):
        low, high = float(ends.group(2)), float(ends.group(3))
        return line, games, score, float(ends.group(1)), (high - low) / (2 * Z95)
    # A match all but won or lost bounds the rating on one side only.
    return line, games, score, None, None


def parse_anchor(text):
    """RATING or RATING+-ERROR (a 95 % half width) -> (rating, standard error)."""
    rating, _, error = text.partition("+-")
    return float(rating), (float(error) / Z95 if error else 0.0)


def by_anchor(estimates, anchors):
    """Merges the estimates of matches against the same anchor into one: their
    differences combined by the matches' own errors, the anchor's error added
    once, for it is the same in all of them."""
    merged = []
    for rating, anchor_se in sorted(anchors):
        group = [e for e in estimates if e[1] == rating and e[6] == anchor_se]
        if not group:
            continue
        weights = [1 / (e[7] ** 2) for e in group]
        difference = sum(w * (e[4] - rating) for w, e in zip(weights, group)) / sum(weights)
        se = math.sqrt(1 / sum(weights) + anchor_se * anchor_se)
        games = sum(e[2] for e in group)
        score = sum(e[2] * e[3] for e in group) / games
        merged.append((group[0][0], rating, games, score, rating + difference, se, anchor_se, se))
    return merged


def fit(matches):
    """matches: (label, anchor rating, anchor se, result file). Prints and returns the fit."""
    estimates = []
    for label, rating, anchor_se, path in matches:
        line, games, score, elo, se = parse_result(path)
        print(f"against {label} ({rating:.0f}): {line}")
        if elo is None:
            print(f"  {games} games, score {score * 100:.1f} %: no rating from this match")
            estimates.append((label, rating, games, score, None, 0.0, anchor_se, None))
            continue
        total_se = math.sqrt(se * se + anchor_se * anchor_se)
        estimates.append((label, rating, games, score, rating + elo, total_se, anchor_se, se))
        print(
            f"  {games} games, score {score * 100:.1f} %, rating {rating + elo:.0f} "
            f"+- {Z95 * total_se:.0f}"
        )
    usable = [e for e in estimates if e[4] is not None and e[5] > 0]
    if not usable:
        raise SystemExit("no match with a score strictly between 0 and 1")
    usable = by_anchor(usable, {(m[1], m[2]) for m in matches})
    weights = [1 / (e[5] ** 2) for e in usable]
    rating = sum(w * e[4] for w, e in zip(weights, usable)) / sum(weights)
    se = 1 / math.sqrt(sum(weights))
    chi2 = sum(w * (e[4] - rating) ** 2 for w, e in zip(weights, usable))
    games = sum(e[2] for e in estimates)
    print(
        f"rating {rating:.0f} +- {Z95 * se:.0f} (95 %) from {games} games; "
        f"chi-square {chi2:.2f} with {len(usable) - 1} degrees of freedom"
    )
    anchors = {e[1] for e in usable}
    if len(anchors) >= 2 and chi2 > SPREAD_CHI2:
        # Stockfish's points need not be Elo of the logistic curve against
        # this engine: fit how many of them one Elo of difference is.
        points = [(e[1], e[4] - e[1], e[5]) for e in usable]
        fitted = spread_fit(points)
        if fitted is not None:
            (r, k), (rl, rh), (kl, kh) = fitted
            print(
                f"with the spread fitted: rating {r:.0f} (95 %: {rl:.0f} to {rh:.0f}), "
                f"{k:.2f} of the anchors' points per Elo ({kl:.2f} to {kh:.2f})"
            )
    return rating, se


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--elo", type=int, help="the level's UCI_Elo; 0 for full strength")
    p.add_argument("--anchor", type=int, action="append", default=[], help="a Stockfish UCI_Elo")
    p.add_argument(
        "--anchor-level",
        action="append",
        default=[],
        metavar="ELO=RATING[+-ERROR]",
        help="a level of quorvex-uci as the anchor",
    )
    p.add_argument("--games", type=int, default=128, help="games in all, split between anchors")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--tc", default="60+0.6")
    p.add_argument("--engine", default=os.path.join(ROOT, "build", "quorvex-uci"))
    p.add_argument("--tools", default=os.path.join(ROOT, "build", "quorvex-tools"))
    p.add_argument("--out", default="level-match")
    p.add_argument("--seed", type=int, default=1, help="the first game's Seed")
    p.add_argument("--chess960", action="store_true", help="Chess960 start positions")
    p.add_argument(
        "--first-opening",
        type=int,
        default=1,
        help="the suite's opening the first anchor starts at (to add games to a match)",
    )
    p.add_argument("--fit", nargs="+", metavar="RATING[+-ERROR]=FILE")
    a = p.parse_args()

    if a.fit:
        matches = []
        for item in a.fit:
            anchor, _, path = item.partition("=")
            rating, se = parse_anchor(anchor)
            matches.append((anchor, rating, se, path))
        fit(matches)
        return
    if a.elo is None or not (a.anchor or a.anchor_level):
        raise SystemExit("--elo and at least one --anchor or --anchor-level, or --fit")

    os.makedirs(a.out, exist_ok=True)
    opponents = [("stockfish", str(x), float(x), 0.0) for x in a.anchor]
    for item in a.anchor_level:
        elo, _, rating = item.partition("=")
        r, se = parse_anchor(rating)
        opponents.append(("level", elo, r, se))
    per = max(2, (a.games // len(opponents)) // 2 * 2)
    mine = (
        ["--option1", "UCI_LimitStrength=true", "--option1", f"UCI_Elo={a.elo}"]
        if a.elo
        else ["--option1", "UCI_LimitStrength=false"]
    )
    matches = []
    for number, (kind, setting, rating, se) in enumerate(opponents):
        name = f"{kind}-{setting}"
        command = [
            sys.executable,
            os.path.join(HERE, "referee.py"),
            "--engine1", a.engine, "--tools", a.tools,
            *mine, "--seed1", str(a.seed + number * 10000),
            "--label1", f"Quorvex UCI_Elo {a.elo}" if a.elo else "Quorvex",
            "--tc", a.tc, "--games", str(per), "--jobs", str(a.jobs), "--quiet",
            # Each anchor starts at its own part of the suite, so that
            # together they cover it.
            "--first-opening", str(a.first_opening + number * (per // 2)),
            "--pgn", os.path.join(a.out, name + ".pgn"),
        ] + (["--chess960"] if a.chess960 else [])
        if kind == "stockfish":
            command += [
                "--engine2", "/usr/games/stockfish",
                "--option2", "UCI_LimitStrength=true", "--option2", f"UCI_Elo={setting}",
                "--option2", "Threads=1", "--option2", "Hash=16",
                "--label2", f"Stockfish UCI_Elo {setting}",
            ]
        else:
            command += [
                "--engine2", a.engine,
                "--option2", "UCI_LimitStrength=true", "--option2", f"UCI_Elo={setting}",
                "--seed2", str(a.seed + number * 10000 + 5000),
                "--label2", f"Quorvex UCI_Elo {setting}",
            ]
        path = os.path.join(a.out, name + ".out")
        with open(path, "w") as out:
            subprocess.run(command, stdout=out, check=True)
        matches.append((name, rating, se, path))
    fit(matches)


if __name__ == "__main__":
    main()
