// The opening's name under the board: the deepest position of the game
// shown that the list names. Positions are compared, not move orders, so a
// game that reaches a known opening by another road is named all the same.
import { Chess } from "chess.js";
import { OPENINGS } from "./opening-list.js";

// A position as the rules of repetition see it: the board, the side to move,
// the castling rights and an en-passant capture (chess.js writes the square
// only when a capture there is legal).
export const positionKey = (fen) => fen.split(" ").slice(0, 4).join(" ");

const named = new Map(); // position key -> { eco, name }
let indexing = null;

// Plays every line of the list once, a few milliseconds at a time, so that
// a slow phone never stalls on it: lines sorted by their moves share their
// first moves, which are played once and taken back only as far as the next
// line differs.
export function indexOpenings() {
  if (indexing) return indexing;
  const lines = OPENINGS.map(([eco, name, moves]) => ({ eco, name, moves: moves.split(" ") }));
  lines.sort((a, b) => (a.moves.join(" ") < b.moves.join(" ") ? -1 : 1));
  const chess = new Chess();
  const played = [];
  let next = 0;
  indexing = new Promise((done) => {
    const slice = () => {
      const until = performance.now() + 8;
      while (next < lines.length && performance.now() < until) {
        const { eco, name, moves } = lines[next];
        let common = 0;
        while (common < played.length && played[common] === moves[common]) common += 1;
        for (; played.length > common; played.pop()) chess.undo();
        for (const move of moves.slice(common)) {
          chess.move(move);
          played.push(move);
        }
        named.set(positionKey(chess.fen()), { eco, name });
        next += 1;
      }
      if (next < lines.length) setTimeout(slice, 0);
      else done();
    };
    slice();
  });
  return indexing;
}

// The opening of the game up to ply, from the FEN before the first move and
// after each ply (null where chess.js could not follow the game): the name of the deepest position the
// list knows, so a move off the book keeps the last name. Null when none is
// known or the list is still being read.
export function openingAt(fens, ply) {
  for (let i = Math.min(ply, fens.length - 1); i >= 0; i -= 1) {
    const opening = fens[i] && named.get(positionKey(fens[i]));
    if (opening) return opening;
  }
  return null;
}
