#!/usr/bin/env bash
# The short match of every submission: Quorvex against Fairy-Max in Debian's
# xboard, 4 games at "st 1" and 2 games at 40 moves in 1 minute, both at once.
# Any illegal move, time forfeit, crash, false claim, protocol fault or
# unfinished game fails it; losing over the board does not.
#
# First the referee is put to the test: Quorvex behind a filter that spoils
# its third move in one way each must be caught, each under its own count,
# or a referee gone blind would let the real match pass for nothing.
# Exit 0 pass, 1 fail, 77 skipped (xboard, fairymax, Xvfb, python3, node or
# chess.js missing).
set -u

. "$(dirname "$0")/lib/prerequisites.sh"
export PATH="$PATH:/usr/games"
require_commands "Debian packages xboard, fairymax, xvfb" xboard fairymax Xvfb timeout
require_programs QUORVEX_BIN
engine=$QUORVEX_BIN
source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
require_pgn_reader "$source_dir"
match="$source_dir/tools/match.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-gui.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# Quorvex with one fault on its third move. The filter ignores the interrupt
# that xboard sends, as Quorvex itself does, so that it lives to do harm.
cat >"$work/spoilt" <<'EOF'
#!/usr/bin/env bash
fault=$1
engine=$2
trap '' INT
moves=0
while IFS= read -r line; do
  case "$line" in
    "move "*)
      moves=$((moves + 1))
      if [ $moves -eq 3 ]; then
        case "$fault" in
          illegal) line="move e1e8" ;;
          slow) sleep 4 ;;
          crash) exit 3 ;;
          falseclaim) line="$line"$'\n'"1-0 {White mates}" ;;
          misread) line="Illegal move: $line"$'\n'"$line" ;;
          twice) line="$line"$'\n'"$line" ;;
        esac
      fi
      ;;
  esac
  printf '%s\n' "$line"
done < <(exec "$engine")
EOF
chmod +x "$work/spoilt"

# fault, and the count of the summary line that must catch it
selfTests="illegal:illegal slow:timeforfeit crash:crash falseclaim:falseclaim misread:protocol twice:protocol"
for test in $selfTests; do
  fault=${test%%:*}
  printf '#!/bin/sh\nexec "%s" %s "%s"\n' "$work/spoilt" "$fault" "$engine" >"$work/quorvex-$fault"
  chmod +x "$work/quorvex-$fault"
  bash "$match" --engine "$work/quorvex-$fault" --games 1 --st 1 --timeout 120 \
    >"$work/$fault.out" 2>"$work/$fault.err" &
done
wait

status=0
for test in $selfTests; do
  fault=${test%%:*}
  count=${test#*:}
  summary=$(cat "$work/$fault.out")
  caught=$(echo "$summary" | sed -n "s/.* $count \([0-9]*\).*/\1/p")
  if [ -z "$caught" ] || [ "$caught" -eq 0 ]; then
    echo "FAIL: the referee missed a spoilt move ($fault): '$summary'"
    sed 's/^/    /' "$work/$fault.err"
    status=1
  fi
done
[ $status -eq 0 ] && echo "referee: catches an illegal move, a forfeit, a crash, a false claim and a misread line"

bash "$match" --engine "$engine" --games 4 --st 1 --jobs 2 --draw-after 80 --timeout 600 \
  >"$work/st.out" 2>"$work/st.err" &
stJob=$!
bash "$match" --engine "$engine" --games 2 --tc 40/60 --jobs 2 --draw-after 80 --timeout 600 \
  >"$work/tc.out" 2>"$work/tc.err" &
tcJob=$!
wait $stJob
stStatus=$?
wait $tcJob
tcStatus=$?

echo "st 1:   $(cat "$work/st.out")"
echo "40/60:  $(cat "$work/tc.out")"
if [ $stStatus -ne 0 ]; then
  echo "FAIL: the match at st 1 (exit $stStatus):"
  cat "$work/st.err"
  status=1
fi
if [ $tcStatus -ne 0 ]; then
  echo "FAIL: the match at 40 moves in 1 minute (exit $tcStatus):"
  cat "$work/tc.err"
  status=1
fi
exit $status
