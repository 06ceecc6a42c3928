// What the engine must print after a move, and how a printed line is
// recognised as a result line.
import { countRepetitions } from "./repetition.mjs";

export const WHITE_MATES = "1-0 {White mates}";
export const BLACK_MATES = "0-1 {Black mates}";
export const STALEMATE = "1/2-1/2 {Stalemate}";
export const REPETITION = "1/2-1/2 {Draw by repetition}";
export const FIFTY = "1/2-1/2 {Draw by fifty move rule}";

// Anything that looks like a game result, so that misspelt or unexpected
// result lines are compared (and caught) rather than passed over as noise.
export function isResultLine(line) {
  return /^(1-0|0-1|1\/2-1\/2|\*)(\s|$)/.test(line);
}

export function isTerminalLine(line) {
  return line === WHITE_MATES || line === BLACK_MATES || line === STALEMATE;
}

// chess: chess.js position after the move; record/fiftyCount as for
// countRepetitions. Mate and stalemate are judged by chess.js alone.
export function expectedResultLine(chess, record, fiftyCount) {
  if (chess.moves().length === 0) {
    if (chess.inCheck()) return chess.turn() === "w" ? BLACK_MATES : WHITE_MATES;
    return STALEMATE;
  }
  if (countRepetitions(record, fiftyCount) === 3) return REPETITION;
  if (fiftyCount >= 100) return FIFTY;
  return null;
}
