// The engine's own draw-by-repetition rule, rebuilt here from its definition so
// that its announcements can be checked move by move. It deliberately differs
// from the rule of chess: it sees only the from and to squares of the moves
// played since the last capture or pawn move, not the pieces, the side to
// move, castling rights or en passant.

const FILES = "abcdefgh";

// a8 = 0 ... h1 = 63, the engine's square numbering.
export function squareIndex(name) {
  return FILES.indexOf(name[0]) + 8 * (8 - Number(name[1]));
}

// record: the moves of the game so far, oldest first, each {from, to} as
// square indices; fiftyCount: half-moves since the last capture or pawn move.
// Returns how many earlier positions the current one repeats.
export function countRepetitions(record, fiftyCount) {
  if (fiftyCount <= 3) return 0;
  const counters = new Int32Array(64);
  let tally = 0;
  let result = 0;
  const lowest = Math.max(0, record.length - fiftyCount - 1);
  for (let i = record.length - 1; i >= lowest; --i) {
    const { from, to } = record[i];
    counters[from] += 1;
    tally += counters[from] === 0 ? -1 : 1;
    counters[to] -= 1;
    tally += counters[to] === 0 ? -1 : 1;
    if (tally === 0) result += 1;
  }
  return result;
}
