# Sourced by the tests of the cross-built programs (tests/windows/,
# tests/arm64/): the perft suite's counts, as a foreign build counts them.
# perft_suite SOURCE_DIR COMMAND...: runs "COMMAND... DEPTH FEN" for each
# suite position at the greatest depth of at most a million leaves, calls the
# caller's fail for a wrong count, and leaves the number of positions in
# perftPositions.
perft_suite() {
  local source_dir=$1 entry fen depth count d n got
  shift
  perftPositions=0
  while IFS= read -r entry; do
    fen=${entry%% ;*}
    depth=0 count=0
    while read -r d n; do
      [ "$n" -le 1000000 ] && depth=$d count=$n
    done < <(echo "$entry" | grep -o ';D[0-9] [0-9]*' | sed 's/;D//')
    [ $depth -gt 0 ] || continue
    perftPositions=$((perftPositions + 1))
    got=$("$@" "$depth" "$fen" </dev/null | head -n 1)
    [ "$got" = "$count" ] || fail "perft $depth of '$fen' counts $got, not $count"
  done < <(grep -v '^#' "$source_dir/tests/data/perftsuite.epd" | grep .)
}
