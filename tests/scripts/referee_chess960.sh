#!/usr/bin/env bash
# The referee's Chess960 games (tools/referee.py --chess960).
#
# Its judge (tools/match/rules960.mjs) first: a table of the castlings and
# game ends it must get right, and its legal moves in every position of
# tests/data/chess960_perft.epd, whose count must be Stockfish's depth 1.
# Then the referee: an xboard engine and a UCI engine without UCI_Chess960
# refused, an illegal move caught, and Stockfish against itself (and
# quorvex-uci against Stockfish, when it offers UCI_Chess960) for 2 games at
# 2 s + 0.05 s from a 960 start position, whose games must end without a
# fault and read back from the PGN (by chessops, from its FEN tag) to the
# results the referee printed.
# Exit 0 pass, 1 fail, 77 skipped (python3, node, chessops or Stockfish missing).
set -u
. "$(dirname "$0")/lib/prerequisites.sh"
. "$(dirname "$0")/lib/work.sh"

source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
require_pgn_reader "$source_dir"
build_dir=${QUORVEX_BUILD_DIR:-$source_dir/build}
QUORVEX_BIN=${QUORVEX_BIN:-$build_dir/quorvex}
QUORVEX_UCI_BIN=${QUORVEX_UCI_BIN:-$build_dir/quorvex-uci}
QUORVEX_TOOLS_BIN=${QUORVEX_TOOLS_BIN:-$build_dir/quorvex-tools}
require_programs QUORVEX_BIN QUORVEX_UCI_BIN QUORVEX_TOOLS_BIN
judge="$source_dir/tools/match/rules960.mjs"
if ! echo '{}' | node "$judge" >/dev/null 2>&1; then
  echo "skipped: the Chess960 judge needs chessops (npm ci at the top of the tree)"
  exit 77
fi
stockfish=/usr/games/stockfish
if [ ! -x "$stockfish" ]; then
  echo "skipped: the Chess960 games need Stockfish (Debian package stockfish)"
  exit 77
fi
referee="$source_dir/tools/referee.py"
spoiler="$source_dir/tests/scripts/lib/spoiler.py"

work_folder referee960

# start FEN | moves | what the last reply must show: "fen PREFIX", "illegal",
# "end REASON", or "pgn TEXT" (in the game's PGN)
python3 - "$judge" <<'EOF' || status=1
import json, subprocess, sys
cases = """
bqnnrkrb/pppppppp/8/8/8/8/PPPPPPPP/BQNNRKRB w GEge - 0 1|f1g1|fen bqnnrkrb/pppppppp/8/8/8/8/PPPPPPPP/BQNNRRKB b kq
4k3/8/8/8/8/8/8/6KR w H - 0 1|g1h1|fen 4k3/8/8/8/8/8/8/5RK1 b
4k3/8/8/8/8/8/8/3R1K2 w D - 0 1|f1d1|fen 4k3/8/8/8/8/8/8/2KR4 b
4k3/8/8/8/8/8/8/1K3R2 w F - 0 1|b1f1|fen 4k3/8/8/8/8/8/8/5RK1 b
r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1|e1g1|illegal
r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1|e1h1|fen r3k2r/8/8/8/8/8/8/R4RK1 b kq
4k3/8/8/8/5b2/8/8/RK6 w A - 0 1|b1a1|illegal
5k2/8/8/8/8/8/8/4K2R w K - 0 1|e1h1|pgn 1. O-O+
4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1|e5d6|fen 4k3/8/3P4/8/8/8/8/4K3 b
4k3/P7/8/8/8/8/8/4K3 w - - 0 1|a7a8|illegal
4k3/P7/8/8/8/8/8/4K3 w - - 0 1|a7a8n|fen N3k3/8/8/8/8/8/8/4K3 b
rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1|g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8|end Threefold repetition
rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1|g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1|end None
4k3/8/8/8/8/8/8/R3K3 w - - 99 60|a1a2|end Fifty move rule
6k1/5ppp/8/8/8/8/8/R3K3 w A - 0 1|a1a8|end White mates
7k/5Q2/8/8/8/8/8/6K1 w - - 0 1|f7f6|end None
7k/5Q2/8/8/8/8/8/6K1 w - - 0 1|f7g6|end Stalemate
4k3/8/8/8/8/8/8/4K2n w - - 0 1||end Insufficient material
"""
judge = subprocess.Popen(["node", sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
def ask(request):
    judge.stdin.write(json.dumps(request) + "\n")
    judge.stdin.flush()
    return json.loads(judge.stdout.readline())
failed = 0
for case in filter(None, cases.strip().splitlines()):
    fen, moves, want = case.split("|")
    kind, _, text = want.partition(" ")
    reply = ask({"start": [], "fen": fen})
    for move in moves.split():
        reply = ask({"move": move, "comment": ""})
    if kind == "fen":
        ok = reply.get("fen", "").startswith(text)
    elif kind == "illegal":
        ok = "illegal" in reply
    elif kind == "end":
        ok = str((reply.get("end") or {}).get("reason")) == text
    else:
        ok = text in ask({"pgn": {"Result": "*"}})["pgn"]
    print(("judge: " if ok else "FAIL: judge: ") + case)
    failed += not ok
sys.exit(1 if failed else 0)
EOF

# Every position of the perft data: the judge's legal moves, Stockfish's count.
python3 - "$judge" "$source_dir/tests/data/chess960_perft.epd" <<'EOF' || status=1
import json, subprocess, sys
lines = open(sys.argv[2]).read().splitlines()
requests = "".join(json.dumps({"start": [], "fen": l.split(" ;")[0]}) + "\n" for l in lines)
out = subprocess.run(["node", sys.argv[1]], input=requests, capture_output=True, text=True).stdout
wrong = [l for l, r in zip(lines, out.splitlines())
         if len(json.loads(r)["legal"]) != int(l.split(" ;D1 ")[1].split()[0])]
print(f"judge's legal moves in {len(lines)} positions: {len(wrong)} differ from the data")
for l in wrong[:5]:
    print("FAIL:", l)
sys.exit(1 if wrong or len(out.splitlines()) != len(lines) else 0)
EOF

referee_run() {
  python3 "$referee" --tools "$QUORVEX_TOOLS_BIN" --chess960 --tc 2+0.05 --option1 Threads=1 \
    --option2 Threads=1 --no-adjudicate "$@" 2>&1
}

# An xboard engine is refused before any game.
out=$(python3 "$referee" --chess960 --engine1 "$QUORVEX_BIN" --engine2 "$stockfish" 2>&1)
case "$out" in
  *"engine 1 speaks xboard: --chess960 plays UCI engines only"*) echo "xboard engine: refused" ;;
  *) fail "an xboard engine was not refused: $out" ;;
esac

# A UCI engine that does not offer UCI_Chess960: its game is void, and says why.
out=$(referee_run --engine1 "python3 $spoiler no960 $stockfish" --engine2 "$stockfish" --games 1)
case "$out" in
  *"offers no UCI_Chess960 option"*"void 1 "*) echo "engine without UCI_Chess960: void" ;;
  *) fail "an engine without UCI_Chess960 was not refused: $out" ;;
esac

# An illegal move in a 960 game is caught.
out=$(referee_run --engine1 "python3 $spoiler illegal $stockfish" --engine2 "$stockfish" --games 1 |
  tail -n 1)
case "$out" in
  *" illegal 1 "*) echo "spoilt by illegal in Chess960: caught" ;;
  *) fail "the referee did not see the illegal move: $out" ;;
esac

# Two games from one start position, the colours swapped, by name: each must
# end without a fault and read back from the PGN to the results printed,
# both from the same non-standard start.
games() {
  local name=$1 line printed recorded results starts
  shift
  referee_run "$@" --games 2 --jobs 2 --pgn "$work/$name.pgn" >"$work/$name.out"
  line=$(tail -n 1 "$work/$name.out")
  echo "$name: $line"
  case "$line" in
    "games 2 first "*" timeforfeit 0 illegal 0 crash 0 "*" void 0 "*) ;;
    *) fail "$name: a game ended by a fault:"; cat "$work/$name.out"; return ;;
  esac
  printed=$(sed -n 's/^game \([0-9]*\) .* \(1-0\|0-1\|1\/2-1\/2\) .*/\1 \2/p' "$work/$name.out" |
    sort | paste -sd ' ')
  # (from the top of the tree, where chessops is installed)
  recorded=$(cd "$source_dir" && node --input-type=module - "$work/$name.pgn" 2>&1 <<'EOF'
// Each game of the PGN replayed from its FEN tag by chessops: its round,
// result, variant, start and whether it has more than 8 plies.
import fs from "node:fs";
import { parsePgn, startingPosition } from "chessops/pgn";
import { parseSan } from "chessops/san";
for (const game of parsePgn(fs.readFileSync(process.argv[2], "utf8"))) {
  const pos = startingPosition(game.headers).unwrap();
  let plies = 0;
  for (const node of game.moves.mainline()) {
    const move = parseSan(pos, node.san);
    if (move === undefined) throw new Error(`game ${game.headers.get("Round")}: ${node.san}`);
    pos.play(move);
    plies += 1;
  }
  const h = (name) => game.headers.get(name);
  console.log(`${h("Round")} ${h("Result")} ${h("Variant")} ${h("FEN")} ${plies > 8}`);
}
EOF
  )
  results=$(echo "$recorded" | awk '{print $1, $2}' | sort | paste -sd ' ')
  starts=$(echo "$recorded" | cut -d' ' -f3- | sort -u)
  if [ "$results" != "$printed" ] || [ "$(echo "$starts" | wc -l)" != 1 ] ||
    [ "${starts%% *}" != Chess960 ] || [ "${starts##* }" != true ] ||
    [ "$(echo "$starts" | cut -d' ' -f2)" = rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR ]; then
    fail "$name: the PGN reads back as '$recorded', the referee printed '$printed'"
  fi
}
games stockfish-against-stockfish --engine1 "$stockfish" --engine2 "$stockfish" \
  --option1 Hash=16 --option2 Hash=16
# quorvex-uci, once it offers UCI_Chess960, against Stockfish.
if printf 'uci\nquit\n' | "$QUORVEX_UCI_BIN" | grep -q '^option name UCI_Chess960 '; then
  games quorvex-uci-against-stockfish --engine1 "$QUORVEX_UCI_BIN" --engine2 "$stockfish" \
    --option2 Hash=16 --option2 UCI_LimitStrength=true --option2 UCI_Elo=1800
else
  echo "quorvex-uci against Stockfish: skipped, this quorvex-uci offers no UCI_Chess960"
fi
exit $status
