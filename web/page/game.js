// The game record: the game as the engine holds it, followed by chess.js for
// standard notation and for the end of the game by the rules of chess.
import { Chess } from "chess.js";
import { dropPremove } from "./board.js";
import { pauseClock, settleClock } from "./clock.js";
import { ask } from "./engine.js";
import { normalFen } from "./fen.js";
import { clearAlert, colourName, showAlert } from "./ui.js";
import { clearThinking, render } from "./view.js";

// The game as the engine holds it: the start FEN ("" for the initial
// position, otherwise in its normal form), the moves played from it, who
// played each ("Quorvex", "Player", or null for moves loaded with a set-up),
// and what the engine last said of it. ended is a result the rules of the
// board do not give: a resignation, a draw agreed, a flag fallen. version
// counts the changes, so that a think started on one position is never
// played on another.
export const game = {
  fen: "",
  moves: [],
  movers: [],
  names: null, // the players named by an imported PGN
  board: "",
  legal: [],
  ended: null, // {score, reason}
  view: null, // the ply shown while stepping through the moves; null at the end
  review: null, // {scores, best, marks} once the finished game is reviewed
  version: 0,
  // The draws of a playing level, seeded for each game from the clock, so
  // that a level does not replay the same moves in every game of a visit.
  seed: 1,
  tags: null, // the Event, Site, Date and Round of an imported game
};

export function sideToMove() {
  return game.board.split(" ")[1] === "b" ? "b" : "w";
}

export function startingSide() {
  return game.fen !== "" && game.fen.split(" ")[1] === "b" ? "b" : "w";
}

// The side to move after the first count moves of the game.
export function sideAfter(count) {
  return (count % 2 === 0) === (startingSide() === "w") ? "w" : "b";
}

// The game followed by chess.js: the moves in standard notation, the FEN after
// each ply, and how the rules end it. Built again only when the game changes.
let recordCache = null;

export function record() {
  if (recordCache && recordCache.version === game.version) return recordCache;
  let chess;
  try {
    chess = game.fen === "" ? new Chess() : new Chess(game.fen);
  } catch {
    chess = null;
  }
  const san = [];
  const fens = [chess ? chess.fen() : null];
  const checks = [chess ? chess.inCheck() : false];
  for (const move of game.moves) {
    if (chess) {
      try {
        san.push(chess.move(toChessJsMove(move)).san);
        fens.push(chess.fen());
        checks.push(chess.inCheck());
        continue;
      } catch {
        chess = null;
      }
    }
    san.push(move);
    fens.push(null);
    checks.push(false);
  }
  recordCache = { version: game.version, chess, san, fens, checks, end: rulesEnd(chess) };
  return recordCache;
}

// The end of the game by the rules, or null while it goes on. A mate on the
// hundredth half-move is still a mate.
function rulesEnd(chess) {
  if (!chess) return null;
  const mover = colourName(chess.turn());
  const other = colourName(chess.turn() === "w" ? "b" : "w");
  if (chess.isCheckmate())
    return { score: chess.turn() === "w" ? "0-1" : "1-0", reason: `${other} mates` };
  if (chess.isStalemate()) return { score: "1/2-1/2", reason: `Stalemate: ${mover} cannot move` };
  if (chess.isInsufficientMaterial())
    return { score: "1/2-1/2", reason: "Draw by insufficient material" };
  if (chess.isThreefoldRepetition()) return { score: "1/2-1/2", reason: "Draw by repetition" };
  if (chess.isDrawByFiftyMoves())
    return { score: "1/2-1/2", reason: "Draw by the fifty-move rule" };
  return null;
}

// The game's end: what the players did, else what the rules say, else a
// record that has no room for another move.
export function gameEnd() {
  if (game.ended) return game.ended;
  const end = record().end;
  if (end) return end;
  if (game.board !== "" && game.legal.length === 0)
    return { score: "*", reason: "The game record is full: no more moves" };
  return null;
}

export const gameOver = () => gameEnd() !== null;

export function takeEngineReply(reply) {
  game.board = reply.board;
  game.legal = reply.legal;
}

// Replaces the game after the engine accepted it. The clocks are settled
// on the old position and decided again on the new one.
function takeGame(fen, moves, movers, reply) {
  const now = performance.now();
  pauseClock(now);
  dropPremove();
  if (fen !== game.fen || moves.length < game.moves.length)
    game.seed = (Date.now() + 7919 * game.version) % 2147483647;
  game.fen = fen;
  game.moves = moves;
  game.movers = movers;
  game.ended = null;
  game.view = null;
  game.review = null;
  takeEngineReply(reply);
  game.version += 1;
  settleClock(now);
}

export async function setGame(fen, moves, movers = moves.map(() => null)) {
  const reply = await ask({ type: "setGame", fen, moves: moves.join(" ") });
  if (reply.type !== "game") return false;
  if (!reply.ok) {
    showAlert(`Position refused: ${reply.message}. The game shown stays.`);
    return false;
  }
  takeGame(fen === "" ? "" : normalFen(fen), moves, movers, reply);
  clearAlert();
  clearThinking();
  render();
  return true;
}

// The move in standard notation in the current position, before it is played.
export function sanOf(move) {
  const { chess } = record();
  if (!chess) return move;
  try {
    const san = chess.move(toChessJsMove(move)).san;
    chess.undo();
    return san;
  } catch {
    return move;
  }
}

export function toChessJsMove(move) {
  return { from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] };
}

// The engine's line from the shown position, in standard notation, up to the
// first move chess.js refuses.
export function lineInNotation(pv) {
  const fen = record().fens[game.moves.length];
  if (!fen) return pv.join(" ");
  const chess = new Chess(fen);
  const san = [];
  for (const move of pv) {
    try {
      san.push(chess.move(toChessJsMove(move)).san);
    } catch {
      san.push(move);
      break;
    }
  }
  return san.join(" ");
}

export function resultText() {
  const end = gameEnd();
  if (!end) return "";
  return end.score === "*" ? `${end.reason}.` : `${end.score} ${end.reason}`;
}

export const shownPly = () => game.view ?? game.moves.length;

export function moveLabel(i, san) {
  const ply = i + (startingSide() === "b" ? 1 : 0);
  const first = game.fen === "" ? 1 : Number(game.fen.split(" ")[5]);
  const number = first + Math.floor(ply / 2);
  return ply % 2 === 0 ? `${number}. ${san}` : `${number}... ${san}`;
}

// A move in standard notation in the position after ply plies.
export function sanAt(ply, move) {
  const fen = record().fens[ply];
  if (!fen) return move;
  try {
    return new Chess(fen).move(toChessJsMove(move)).san;
  } catch {
    return move;
  }
}
