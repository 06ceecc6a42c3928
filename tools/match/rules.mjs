#!/usr/bin/env node
// The referee's judge of the rules and writer of its PGN: chess.js holds the
// game of one referee thread, so that the legal moves, the end of a game and
// the standard notation all come from the same rules.
//
// One JSON request a line on standard input, one JSON reply a line on
// standard output:
//   {"start": ["e2e4", ...]}            the start position and the opening's
//                                       moves in coordinates
//   {"move": "g1f3", "comment": "..."}  the mover's move, with the comment the
//                                       PGN keeps after it
//   {"pgn": {"Event": "...", ...}, "comment": "..."}
//                                       the game as PGN, with these tags and
//                                       a last comment on how it ended
// A position's reply is {"fen": ..., "legal": [...], "end": null} or, once
// the game is over by the rules, "end": {"result": "1-0", "reason": "White
// mates"}; a move that is not legal there gets {"illegal": "..."} and
// changes nothing; the PGN's reply is {"pgn": "..."}. A line that is no
// request gets {"error": "..."}.
import { loadChess } from "../pgn_to_json.mjs";
import { serve, wrapped } from "./judge_lines.mjs";

const Chess = loadChess();
let chess = new Chess();

const coordinates = (move) => move.from + move.to + (move.promotion ?? "");

function ending() {
  if (chess.isCheckmate())
    return chess.turn() === "w"
      ? { result: "0-1", reason: "Black mates" }
      : { result: "1-0", reason: "White mates" };
  if (chess.isStalemate()) return { result: "1/2-1/2", reason: "Stalemate" };
  if (chess.isThreefoldRepetition()) return { result: "1/2-1/2", reason: "Threefold repetition" };
  if (chess.isDrawByFiftyMoves()) return { result: "1/2-1/2", reason: "Fifty move rule" };
  if (chess.isInsufficientMaterial()) return { result: "1/2-1/2", reason: "Insufficient material" };
  return null;
}

const position = () => ({
  fen: chess.fen(),
  legal: chess.moves({ verbose: true }).map(coordinates),
  end: ending(),
});

// A move in coordinates, only if it is one of the position's legal moves:
// chess.js would also take standard notation, which no engine may send.
function play(text) {
  const move = chess.moves({ verbose: true }).find((m) => coordinates(m) === text);
  if (move === undefined) return false;
  chess.move(move);
  return true;
}

function answer(request) {
  if (Array.isArray(request.start)) {
    chess = new Chess();
    for (const move of request.start)
      if (typeof move !== "string" || !play(move)) return { error: `opening move '${move}'` };
    return position();
  }
  if (typeof request.move === "string") {
    if (!play(request.move)) return { illegal: request.move };
    if (typeof request.comment === "string" && request.comment !== "")
      chess.setComment(request.comment);
    return position();
  }
  if (request.pgn !== null && typeof request.pgn === "object") {
    for (const [key, value] of Object.entries(request.pgn)) chess.setHeader(key, String(value));
    if (typeof request.comment === "string" && request.comment !== "") {
      const before = chess.getComment();
      chess.setComment(before ? `${before}; ${request.comment}` : request.comment);
    }
    return { pgn: wrapped(chess.pgn()) };
  }
  return { error: "no request" };
}

serve(answer);
