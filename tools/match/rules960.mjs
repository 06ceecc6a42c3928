#!/usr/bin/env node
// The referee's judge of Chess960 games: rules.mjs's requests and replies,
// by chessops's rules, which chess.js does not know (castling with the king
// and rooks on any files). chessops is GPL-3.0; this is a development tool,
// never shipped in the page or the packages, and only runs it.
//
// One JSON request a line on standard input, one JSON reply a line on
// standard output:
//   {"start": ["b1c3", ...], "fen": "FEN"}  the start position (Shredder-FEN
//                                        or X-FEN) and the opening's moves
//   {"move": "g1h1", "comment": "..."}   the mover's move in coordinates,
//                                        castling as king takes own rook
//   {"pgn": {"Event": "...", ...}, "comment": "..."}
//                                        the game as PGN, with these tags,
//                                        Variant, SetUp and FEN, and a last
//                                        comment on how it ended
// The replies are rules.mjs's: a position's {"fen": ..., "legal": [...],
// "end": null or {"result": ..., "reason": ...}}, {"illegal": ...} for a move
// that is not legal (nothing changes), {"pgn": ...}, {"error": ...}.
import { serve, wrapped } from "./judge_lines.mjs";

let chessops;
try {
  chessops = {
    ...(await import("chessops/chess")),
    ...(await import("chessops/fen")),
    ...(await import("chessops/pgn")),
    ...(await import("chessops/san")),
    ...(await import("chessops/util")),
  };
} catch {
  process.stderr.write("rules960: chessops is not installed (npm ci at the top of the tree)\n");
  process.exit(2);
}
const { Chess, parseFen, makeFen, makePgn, defaultHeaders, Node, ChildNode } = chessops;
const { makeSanAndPlay, makeUci, parseUci, squareRank } = chessops;

// The game of this referee thread: its start, its position, the moves with
// their standard notation and comments, and how often each position stood.
let start = null;
let pos = null;
let plies = [];
let seen = new Map();

// A position for repetition: the pieces, the mover, the castling rights and
// an en passant capture only where one is legal.
const key = () => makeFen(pos.toSetup(), { epd: true });

function legalMoves() {
  const moves = [];
  for (const [from, targets] of pos.allDests()) {
    const pawn = pos.board.get(from)?.role === "pawn";
    for (const to of targets) {
      const last = squareRank(to) === 0 || squareRank(to) === 7;
      for (const promotion of pawn && last ? ["queen", "rook", "bishop", "knight"] : [undefined])
        moves.push(makeUci({ from, to, promotion }));
    }
  }
  return moves;
}

function ending() {
  if (pos.isCheckmate())
    return pos.turn === "white"
      ? { result: "0-1", reason: "Black mates" }
      : { result: "1-0", reason: "White mates" };
  if (pos.isStalemate()) return { result: "1/2-1/2", reason: "Stalemate" };
  if (seen.get(key()) >= 3) return { result: "1/2-1/2", reason: "Threefold repetition" };
  if (pos.halfmoves >= 100) return { result: "1/2-1/2", reason: "Fifty move rule" };
  if (pos.isInsufficientMaterial()) return { result: "1/2-1/2", reason: "Insufficient material" };
  return null;
}

const position = () => ({ fen: makeFen(pos.toSetup()), legal: legalMoves(), end: ending() });

// A move in coordinates, only if it is one of the position's legal moves.
function play(text, comment) {
  if (typeof text !== "string" || !legalMoves().includes(text)) return false;
  const san = makeSanAndPlay(pos, parseUci(text));
  plies.push({ san, comments: comment ? [comment] : [] });
  seen.set(key(), (seen.get(key()) ?? 0) + 1);
  return true;
}

function setUp(fen, moves) {
  const setup = parseFen(fen);
  if (setup.isErr) return { error: `start position '${fen}': ${setup.error.message}` };
  const chess = Chess.fromSetup(setup.value);
  if (chess.isErr) return { error: `start position '${fen}': ${chess.error.message}` };
  pos = chess.value;
  start = makeFen(pos.toSetup());
  plies = [];
  seen = new Map([[key(), 1]]);
  for (const move of moves) if (!play(move, "")) return { error: `opening move '${move}'` };
  return position();
}

function pgn(tags, comment) {
  const headers = defaultHeaders();
  for (const [name, value] of Object.entries(tags)) headers.set(name, String(value));
  headers.set("Variant", "Chess960");
  headers.set("SetUp", "1");
  headers.set("FEN", start);
  const game = { headers, moves: new Node() };
  let node = game.moves;
  for (const ply of plies) {
    const child = new ChildNode({ san: ply.san, comments: [...ply.comments] });
    node.children.push(child);
    node = child;
  }
  if (typeof comment === "string" && comment !== "") {
    const last = plies.length ? node.data.comments : (game.comments = []);
    if (last.length) last[last.length - 1] = `${last[last.length - 1]}; ${comment}`;
    else last.push(comment);
  }
  return { pgn: wrapped(makePgn(game).trimEnd()) };
}

function answer(request) {
  if (Array.isArray(request.start)) {
    if (typeof request.fen !== "string") return { error: "a Chess960 start needs its fen" };
    return setUp(request.fen, request.start);
  }
  if (pos === null) return { error: "no start yet" };
  if (typeof request.move === "string") {
    if (!play(request.move, request.comment)) return { illegal: request.move };
    return position();
  }
  if (request.pgn !== null && typeof request.pgn === "object")
    return pgn(request.pgn, request.comment);
  return { error: "no request" };
}

serve(answer);
