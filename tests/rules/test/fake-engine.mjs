#!/usr/bin/env node
// A stand-in engine for testing the checker: it speaks the same xboard subset,
// holds result lines back until its next flush as the real engine does, and
// can be told through FAKE_FAULT to make one kind of mistake:
//   silent-mate      never prints a mate line
//   false-stalemate  prints a stalemate line after the 12th half-move
//   illegal          plays a move of the wrong side at the 20th half-move
//   no-letter        writes promotions without their letter
//   refuse-castling  refuses castling moves sent to it
// With FAKE_TOOLS=1 it acts as the tool program instead (perft and divide), and
// FAKE_FAULT=no-underpromotion makes it forget promotions to knight, bishop and
// rook.
import { Chess } from "chess.js";
import { squareIndex } from "../lib/repetition.mjs";
import { expectedResultLine, WHITE_MATES, BLACK_MATES } from "../lib/results.mjs";

const fault = process.env.FAKE_FAULT ?? "";
const text = (m) => m.from + m.to + (m.promotion ?? "");

function legalMoves(chess) {
  const moves = chess.moves({ verbose: true });
  return fault === "no-underpromotion"
    ? moves.filter((m) => !m.promotion || m.promotion === "q")
    : moves;
}

function perft(chess, depth) {
  if (fault !== "no-underpromotion") return chess.perft(depth);
  if (depth === 0) return 1;
  let total = 0;
  for (const move of legalMoves(chess)) {
    chess.move(move);
    total += perft(chess, depth - 1);
    chess.undo();
  }
  return total;
}

if (process.env.FAKE_TOOLS) {
  const [command, depthText, fen] = process.argv.slice(2);
  const chess = new Chess(fen);
  const depth = Number(depthText);
  if (command === "perft") {
    console.log(String(perft(chess, depth)));
  } else {
    let total = 0;
    for (const move of legalMoves(chess)) {
      chess.move(move);
      const count = perft(chess, depth - 1);
      chess.undo();
      console.log(`${text(move)} ${count}`);
      total += count;
    }
    console.log(`total ${total}`);
  }
  process.exit(0);
}

let chess = new Chess();
let record = [];
let fiftyCount = 0;
let engineSide = null;
let held = [];

const flush = (line) => {
  process.stdout.write(held.join("") + line);
  held = [];
};

function afterMove(move) {
  record.push({ from: squareIndex(move.from), to: squareIndex(move.to) });
  fiftyCount = move.piece === "p" || move.captured ? 0 : fiftyCount + 1;
  let line = expectedResultLine(chess, record, fiftyCount);
  if (fault === "silent-mate" && (line === WHITE_MATES || line === BLACK_MATES)) line = null;
  if (fault === "false-stalemate" && record.length === 12) line = "1/2-1/2 {Stalemate}";
  if (line) held.push(`${line}\n`);
}

// Prefers mates, then captures, so that games end.
function chooseMove() {
  const moves = chess.moves({ verbose: true });
  if (moves.length === 0) return null;
  const mate = moves.find((m) => m.san.endsWith("#"));
  if (mate) return mate;
  const capture = moves.find((m) => m.captured);
  return capture ?? moves[(record.length * 7) % moves.length];
}

function engineTurn() {
  while (engineSide === chess.turn()) {
    const move = chooseMove();
    if (!move) {
      engineSide = null;
      return;
    }
    let written = text(move);
    if (fault === "illegal" && record.length === 20) {
      const other = new Chess(chess.fen().replace(/ [wb] /, chess.turn() === "w" ? " b " : " w "));
      const wrong = other
        .moves({ verbose: true })
        .find((m) => !chess.moves({ verbose: true }).some((n) => text(n) === text(m)));
      if (wrong) written = text(wrong);
    }
    if (fault === "no-letter") written = written.slice(0, 4);
    flush(`move ${written}\n`);
    chess.move(move);
    afterMove(move);
  }
}

let buffer = "";
process.stdin.setEncoding("latin1");
process.stdin.on("data", (chunk) => {
  buffer += chunk;
  let newline;
  while ((newline = buffer.indexOf("\n")) >= 0) {
    const line = buffer.slice(0, newline);
    buffer = buffer.slice(newline + 1);
    const word = line.trim().split(/\s+/)[0];
    if (!word || word === "xboard" || word.startsWith("sd")) continue;
    if (word === "quit") process.exit(0);
    if (word === "new") {
      chess = new Chess();
      record = [];
      fiftyCount = 0;
      engineSide = "b";
    } else if (word === "force") engineSide = null;
    else if (word === "go") engineSide = chess.turn();
    else {
      const move = chess
        .moves({ verbose: true })
        .find(
          (m) =>
            m.from + m.to === line.slice(0, 4) &&
            (!m.promotion || m.promotion === ("nbr".includes(line[4]) && line[4] ? line[4] : "q")),
        );
      const refused = !move || (fault === "refuse-castling" && /[kq]/.test(move.flags));
      if (refused) flush(`Error (unknown command): ${word}\n`);
      else {
        chess.move(move);
        afterMove(move);
      }
    }
    engineTurn();
  }
});
process.stdin.on("end", () => flush(""));
