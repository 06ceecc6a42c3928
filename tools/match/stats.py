"""Match statistics from game pairs.

The two games of a pair start from the same opening with the colours swapped,
so the pair's score (0, 1/2, 1, 3/2 or 2 points) carries the opening's bias on
neither side, and its spread is what the error bar must reflect. Scoring games
one by one would treat the two games of a lopsided opening as independent and
understate the error.

    from match import stats
    result = stats.pair_statistics([(1, 0.5), (0.5, 0.5), (1, 1), (0, 0.5)])
    result.elo, result.low, result.high, result.los, result.pentanomial
    test = stats.sprt(result, elo0=0, elo1=10)   # test.llr, test.verdict
    stats.summary_line(result, test)

Scores are the first engine's points in each game (0, 0.5 or 1). Elo values
are floats, with -inf and +inf for a score of 0 or 1.
"""

import math
from dataclasses import dataclass
from statistics import NormalDist
from typing import Iterable, Optional, Sequence, Tuple

# The two-sided 95 % quantile of the normal distribution, 1.959964.
Z95 = NormalDist().inv_cdf(0.975)
# No SPRT verdict before this many pairs, so that a lucky start decides nothing.
MIN_PAIRS = 10
# A handful of pairs that all scored alike shows no spread; this floor of the
# variance of the pair means (a third of what real matches show) keeps the
# log-likelihood ratio finite.
SPREAD_FLOOR = 0.01


def score_of_elo(elo: float) -> float:
    """The expected score of an Elo difference (logistic)."""
    return 1 / (1 + 10 ** (-elo / 400))


def elo_of_score(score: float) -> float:
    """The Elo difference of a mean score, -inf and +inf at 0 and 1."""
    if score <= 0:
        return -math.inf
    if score >= 1:
        return math.inf
    return -400 * math.log10(1 / score - 1)


def wilson_interval(mean: float, n: int, z: float = Z95) -> Tuple[float, float]:
    """Wilson's score interval of a proportion observed as `mean` in n trials.

    Used where the normal interval of the pair scores runs past 0 or 1 (a match
    all but lost, or won): it still has a useful end there. It is wider than
    needed for pair scores, since a score between 0 and 1 with a given mean
    varies at most as much as a win or a loss.
    """
    centre = (mean + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(mean * (1 - mean) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    low = 0.0 if mean <= 0 else centre - half
    high = 1.0 if mean >= 1 else centre + half
    return low, high


def pentanomial(pairs: Iterable[Tuple[float, float]]) -> Tuple[int, int, int, int, int]:
    """The counts of pairs that scored 0, 1/2, 1, 3/2 and 2 points."""
    counts = [0] * 5
    for first, second in pairs:
        points = first + second
        if 0 <= points <= 2:
            counts[int(points * 2 + 0.5)] += 1
    return tuple(counts)


@dataclass(frozen=True)
class PairStatistics:
    """What a set of game pairs says about the first engine.

    pairs        the number of pairs counted
    pentanomial  counts of pairs that scored 0, 1/2, 1, 3/2 and 2 points
    mean         the mean score a game (None without pairs)
    variance     the variance of the pair means (each pair's points / 2)
    elo          the Elo difference of the mean (+-inf at a score of 1 or 0)
    low, high    the ends of the 95 % interval in Elo: from the normal
                 interval of the pair means, or, where that runs past a score
                 of 0 or 1 (`wilson` is then True), from Wilson's interval
    half_width   half the width of the normal interval in Elo; inf where it
                 runs past 0 or 1, None at a mean of 0 or 1 itself
    los          likelihood of superiority: the chance that the first engine
                 is the stronger (None without pairs)
    """

    pairs: int
    pentanomial: Tuple[int, int, int, int, int]
    mean: Optional[float]
    variance: Optional[float]
    elo: Optional[float]
    low: Optional[float]
    high: Optional[float]
    half_width: Optional[float]
    wilson: bool
    los: Optional[float]

    @property
    def standard_error(self) -> Optional[float]:
        if self.pairs == 0:
            return None
        return math.sqrt(self.variance / self.pairs)


def pair_statistics(pairs: Iterable[Tuple[float, float]]) -> PairStatistics:
    """Statistics of pairs of the first engine's two scores, e.g. (1, 0.5).

    A pair whose points fall outside 0 to 2 is left out."""
    kept = [(a, b) for a, b in pairs if 0 <= a + b <= 2]
    counts = pentanomial(kept)
    n = len(kept)
    if n == 0:
        return PairStatistics(0, counts, None, None, None, None, None, None, False, None)
    means = [(a + b) / 2 for a, b in kept]
    mean = sum(means) / n
    variance = max(0.0, sum(m * m for m in means) / n - mean * mean)
    error = math.sqrt(variance / n)
    low = mean - Z95 * error
    high = mean + Z95 * error
    if mean <= 0 or mean >= 1 or low <= 0 or high >= 1:
        wilson_low, wilson_high = wilson_interval(mean, n)
        ends = (elo_of_score(wilson_low), elo_of_score(wilson_high))
        half = None if mean <= 0 or mean >= 1 else math.inf
        wilson = True
    else:
        ends = (elo_of_score(low), elo_of_score(high))
        half = (ends[1] - ends[0]) / 2
        wilson = False
    if error > 0:
        los = NormalDist().cdf((mean - 0.5) / error)
    else:
        los = 1.0 if mean > 0.5 else 0.0 if mean < 0.5 else 0.5
    return PairStatistics(n, counts, mean, variance, elo_of_score(mean), ends[0], ends[1], half,
                          wilson, los)


@dataclass(frozen=True)
class Sprt:
    """A sequential probability ratio test of Elo elo1 against elo0.

    llr           the log-likelihood ratio (normal approximation over the pair
                  scores)
    lower, upper  its bounds for the error rates alpha and beta
    verdict       "H1" (elo1 accepted), "H0" (elo0 accepted) or "continue"
    """

    elo0: float
    elo1: float
    alpha: float
    beta: float
    llr: float
    lower: float
    upper: float
    verdict: str


def sprt(result: PairStatistics, elo0: float, elo1: float, alpha: float = 0.05,
         beta: float = 0.05) -> Sprt:
    """The SPRT of elo1 against elo0 on pair statistics; no verdict before MIN_PAIRS pairs."""
    lower = math.log(beta / (1 - alpha))
    upper = math.log((1 - beta) / alpha)
    if result.pairs == 0:
        return Sprt(elo0, elo1, alpha, beta, 0.0, lower, upper, "continue")
    s0 = score_of_elo(elo0)
    s1 = score_of_elo(elo1)
    spread = result.variance if result.variance > SPREAD_FLOOR else SPREAD_FLOOR
    llr = result.pairs * (s1 - s0) * (2 * result.mean - s0 - s1) / (2 * spread)
    if result.pairs < MIN_PAIRS:
        verdict = "continue"
    elif llr >= upper:
        verdict = "H1"
    elif llr <= lower:
        verdict = "H0"
    else:
        verdict = "continue"
    return Sprt(elo0, elo1, alpha, beta, llr, lower, upper, verdict)


def pairs_of_games(scores: Iterable[Tuple[int, float]]) -> list:
    """The finished pairs from (game number, first engine's score) items.

    Games are numbered from 1 over the whole match; games 2k-1 and 2k form a
    pair, which counts once both have a score. Pairs come in game order."""
    first = {}
    pairs = []
    for game, score in sorted(scores):
        pair = (game - 1) // 2
        if pair in first:
            pairs.append((first.pop(pair), score))
        else:
            first[pair] = score
    return pairs


def tenths(elo: float) -> str:
    """Elo to a tenth, with no "-0.0" for an even score."""
    return "%.1f" % (0.0 if -0.05 < elo < 0.05 else elo)


def elo_text(elo: float) -> str:
    if elo == -math.inf:
        return "-inf"
    if elo == math.inf:
        return "+inf"
    return tenths(elo)


def summary_line(result: PairStatistics, test: Optional[Sprt] = None) -> str:
    """One line:
        pairs N pentanomial a/b/c/d/e elo E +- M los L%
    where M reads "inf" (or "n/a" at a score of 0 or 1) when the normal
    interval runs past a score of 0 or 1, and the interval's two ends in Elo
    follow in brackets, "(-inf, 42.9)". With an SPRT it adds
        llr X (LOWER, UPPER) sprt H0|H1|continue
    """
    line = "pairs %d pentanomial %s" % (result.pairs, "/".join(str(c) for c in result.pentanomial))
    if result.pairs == 0:
        return line + " elo n/a +- n/a los n/a"
    if result.wilson:
        half = "n/a" if result.half_width is None else "inf"
        line += " elo %s +- %s (%s, %s)" % (elo_text(result.elo), half, elo_text(result.low),
                                            elo_text(result.high))
    else:
        line += " elo %s +- %s" % (tenths(result.elo), tenths(result.half_width))
    line += " los %.1f%%" % (100 * result.los)
    if test is not None:
        line += " llr %.2f (%.2f, %.2f) sprt %s" % (test.llr, test.lower, test.upper, test.verdict)
    return line


def read_pairs(lines: Iterable[str]) -> list:
    """Pairs from lines of two numbers, the first engine's points in its two games."""
    pairs = []
    for line in lines:
        words = line.split()
        if len(words) >= 2:
            pairs.append((float(words[0]), float(words[1])))
    return pairs


def parse_sprt(text: str) -> Tuple[float, float]:
    """ELO0,ELO1 as two floats with ELO0 below ELO1; ValueError with the reason when not."""
    parts = text.split(",")
    try:
        if len(parts) != 2:
            raise ValueError
        elo0, elo1 = float(parts[0]), float(parts[1])
    except ValueError:
        raise ValueError("--sprt takes ELO0,ELO1, e.g. 0,10") from None
    if not math.isfinite(elo0) or not math.isfinite(elo1):
        raise ValueError("--sprt takes ELO0,ELO1, e.g. 0,10")
    if not elo0 < elo1:
        raise ValueError("--sprt needs ELO0 below ELO1")
    return elo0, elo1


def parse_rate(text: str) -> float:
    try:
        rate = float(text)
    except ValueError:
        rate = math.nan
    if not 0 < rate < 1:
        raise ValueError("--alpha and --beta take rates between 0 and 1, e.g. 0.05")
    return rate
