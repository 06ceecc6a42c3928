#!/usr/bin/env bash
# How the first engine of a match (Quorvex) spent its clock, from the records
# that tools/match.sh --keep DIR leaves: the think time and depth of each of
# its moves out of the PGN comments xboard writes ({score/depth seconds}),
# and its clock before each move out of xboard's "time" commands.
#
#   clock_use.sh DIR [second]
#
# With "second", the same for the opponent (another build, say).
#
# One line: the games, Quorvex's moves out of book, the mean and the longest
# think in seconds, the mean depth, the share of its moves whose think took
# under a tenth of a second (xboard writes no time for them), the least clock
# it was left with before a move, and the games it lost on time.
set -u
dir=${1:-}
side=${2:-first}
[ -n "$dir" ] && [ -d "$dir/job1" ] && { [ "$side" = first ] || [ "$side" = second ]; } || {
  echo "usage: clock_use.sh DIR [second] (the records of tools/match.sh --keep DIR)" >&2
  exit 2
}
# xboard pads "second" to the width of "first" with nothing: ">first :", ">second:".
logName=$([ "$side" = first ] && echo 'first :' || echo 'second:')

for job in "$dir"/job*/; do
  offset=$(cat "$job/offset" 2>/dev/null || echo 0)
  [ -f "$job/games.pgn" ] || continue
  # Quorvex has White in the odd-numbered games of the match.
  awk -v offset="$offset" -v second=$([ "$side" = second ] && echo 1 || echo 0) '
    function finish(   text, n, i, t, ply, c) {
      if (!inGame) return
      text = moves
      ply = 0
      while (match(text, /[^ {}]+|\{[^}]*\}/)) {
        t = substr(text, RSTART, RLENGTH)
        text = substr(text, RSTART + RLENGTH)
        if (t ~ /^\{/) {
          if (ply % 2 == ours && t ~ /^\{[-+#0-9.]+\/[0-9]+/) {
            c = t
            sub(/^\{[^\/]*\//, "", c)
            sub(/\}$/, "", c)
            n = split(c, f, " ")
            depthSum += f[1]
            seconds = n >= 2 ? f[2] + 0 : 0
            if (n < 2) quick++
            timeSum += seconds
            if (seconds > longest) longest = seconds
            thinks++
          }
          continue
        }
        if (t ~ /^[0-9]+\.+$/ || t ~ /^(1-0|0-1|1\/2-1\/2|\*)$/) continue
        sub(/^[0-9]+\.+/, "", t)
        if (t == "") continue
        ply++
      }
      inGame = 0
    }
    /^\[Event / { finish(); inGame = 1; moves = ""; game++; ours = ((offset + game) % 2 == 1) != second; next }
    /^\[/ { next }
    { moves = moves " " $0 }
    END {
      finish()
      printf "%d %d %.3f %.3f %d %d\n", game, thinks, timeSum, longest, depthSum, quick
    }' "$job/games.pgn"
  # The clock before each of Quorvex's moves, in centiseconds.
  awk -v tag=">$logName time " 'index($0, tag) { v = $NF + 0; if (!seen || v < least) least = v; seen = 1 }
       END { print "clock", seen ? least : -1 }' "$job/xboard.debug" 2>/dev/null
done | awk '
  $1 == "clock" { if ($2 >= 0 && (!seen || $2 < least)) { least = $2; seen = 1 }; next }
  { games += $1; thinks += $2; time += $3; if ($4 > longest) longest = $4; depth += $5; quick += $6 }
  END {
    if (thinks == 0) { print "games " games " moves 0"; exit }
    printf "games %d moves %d think mean %.2f s longest %.1f s depth mean %.2f under 0.1 s %.0f%% least clock %s\n",
      games, thinks, time / thinks, longest, depth / thinks, 100 * quick / thinks,
      seen ? sprintf("%.2f s", least / 100) : "n/a"
  }'
forfeits=$(grep -h -c -i -E '\{(White|Black) (loses|wins) on time' "$dir"/job*/games.pgn 2>/dev/null |
  awk '{ n += $1 } END { print n + 0 }')
echo "time forfeits in the games (either side): $forfeits"
