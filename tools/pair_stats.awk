# Match statistics from game pairs: the two games of a pair start from the same
# opening with the colours swapped, so the pair's score (0, 1/2, 1, 3/2 or 2
# points) carries the opening's bias on neither side, and its spread is what
# the error bar must reflect. Scoring games one by one would treat the two
# games of a lopsided opening as independent and understate the error.
#
#   awk -f pair_stats.awk [-v elo0=E0 -v elo1=E1 [-v alpha=A -v beta=B]] FILE
#
# Each input line is one pair: the first engine's points in its two games,
# e.g. "1 0.5". One output line:
#   pairs N pentanomial a/b/c/d/e elo E +- M los L%
# the counts of pairs that scored 0 to 2 points, the Elo difference, the half
# width of its 95 % interval, and the likelihood of superiority (the chance
# that the first engine is the stronger one). Where that interval runs past a
# score of 0 or 1, the half width reads "inf" (or "n/a" for a score of 0 or 1
# itself) and the interval's two ends in Elo follow in brackets, "(-inf, 42.9)".
# With elo0 and elo1 it adds
#   llr X (LOWER, UPPER) sprt H0|H1|continue
# the log-likelihood ratio of a sequential test of Elo elo1 against elo0
# (normal approximation over the pair scores), its bounds for error rates
# alpha and beta (0.05 each by default), and the verdict, which waits for at
# least 10 pairs.
BEGIN { MIN_PAIRS = 10 }
function logistic(elo) { return 1 / (1 + exp(-elo * log(10) / 400)) }
function eloOf(score) { return -400 * log(1 / score - 1) / log(10) }
# The standard normal distribution function, from the error function by the
# approximation of Abramowitz and Stegun (7.1.26), absolute error below 2e-7.
function phi(x,   z, t, y) {
  z = x < 0 ? -x / sqrt(2) : x / sqrt(2)
  t = 1 / (1 + 0.3275911 * z)
  y = 1 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t - 0.284496736) * t + \
           0.254829592) * t * exp(-z * z)
  return x < 0 ? (1 - y) / 2 : (1 + y) / 2
}
# Elo to a tenth, with no "-0.0" for an even score.
function tenths(elo) { return sprintf("%.1f", elo > -0.05 && elo < 0.05 ? 0 : elo) }
function eloText(score) {
  if (score <= 0) return "-inf"
  if (score >= 1) return "+inf"
  return tenths(eloOf(score))
}
# Where the normal interval runs past a score of 0 or 1 (a match all but
# lost, or won), the interval still has a useful end: Wilson's interval of a
# proportion, which is wider than needed for pair scores, since a score
# between 0 and 1 with a given mean varies at most as much as a win or a loss.
function wilsonBounds(mean, n,   z, centre, half, lowEnd, highEnd) {
  z = 1.959964
  centre = (mean + z * z / (2 * n)) / (1 + z * z / n)
  half = z * sqrt(mean * (1 - mean) / n + z * z / (4 * n * n)) / (1 + z * z / n)
  lowEnd = mean <= 0 ? 0 : centre - half
  highEnd = mean >= 1 ? 1 : centre + half
  return eloText(lowEnd) ", " eloText(highEnd)
}
NF >= 2 {
  points = $1 + $2
  if (points < 0 || points > 2) next
  count[int(points * 2 + 0.5)]++
  sum += points / 2
  squares += (points / 2) * (points / 2)
  pairs++
}
END {
  line = sprintf("pairs %d pentanomial %d/%d/%d/%d/%d", pairs, count[0], count[1], count[2],
                 count[3], count[4])
  if (pairs == 0) {
    print line " elo n/a +- n/a los n/a"
    exit
  }
  mean = sum / pairs
  variance = squares / pairs - mean * mean
  if (variance < 0) variance = 0
  error = sqrt(variance / pairs)
  low = mean - 1.959964 * error
  high = mean + 1.959964 * error
  if (mean <= 0 || mean >= 1 || low <= 0 || high >= 1) {
    line = line " elo " eloText(mean) (mean <= 0 || mean >= 1 ? " +- n/a" : " +- inf")
    line = line " (" wilsonBounds(mean, pairs) ")"
  } else {
    line = line " elo " tenths(eloOf(mean)) " +- " tenths((eloOf(high) - eloOf(low)) / 2)
  }
  if (error > 0) los = phi((mean - 0.5) / error)
  else los = mean > 0.5 ? 1 : mean < 0.5 ? 0 : 0.5
  line = line sprintf(" los %.1f%%", 100 * los)
  if (elo0 != "" && elo1 != "") {
    if (alpha == "") alpha = 0.05
    if (beta == "") beta = 0.05
    lower = log(beta / (1 - alpha))
    upper = log((1 - beta) / alpha)
    s0 = logistic(elo0)
    s1 = logistic(elo1)
    # A handful of pairs that all scored alike shows no spread; the floor (a
    # third of what real matches show) keeps the ratio finite, and no verdict
    # comes before MIN_PAIRS pairs, so that a lucky start decides nothing.
    spread = variance > 0.01 ? variance : 0.01
    llr = pairs * (s1 - s0) * (2 * mean - s0 - s1) / (2 * spread)
    verdict = pairs < MIN_PAIRS ? "continue" : llr >= upper ? "H1" : llr <= lower ? "H0" : "continue"
    line = line sprintf(" llr %.2f (%.2f, %.2f) sprt %s", llr, lower, upper, verdict)
  }
  print line
}
