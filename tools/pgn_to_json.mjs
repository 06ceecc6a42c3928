#!/usr/bin/env node
// The one PGN reader of the tools: chess.js reads each game of a PGN file and
// this writes it in a plain form that needs no PGN reader of its own.
//
//   node tools/pgn_to_json.mjs [--lines] [FILE]     (standard input without FILE)
//
// Without --lines, one JSON object a line for each game:
//   {"game": 1, "line": 7, "tags": {"Event": "...", ...}, "moves": ["e2e4", ...],
//    "comments": [{"ply": 2, "text": "+0.20/5 1.5"}, ...], "result": "1-0"}
// the tags as chess.js gives them (the seven of the roster always, "?" where
// the game has none), moves in coordinates (lowercase promotion letter), the
// comments in order with the ply they follow (0: before the first move), and
// the result from the game's termination marker, else its Result tag. A game that cannot be
// read gives {"game": N, "line": L, "error": "..."} instead, and the same on
// standard error.
//
// With --lines, the form `quorvex-tools openings` checks: one line a game,
// the moves in coordinates, a tab, and the game's name (its Opening tag, else
// its Event tag); the first game that cannot be read ends the run.
//
// Exit status 0, 1 when a game could not be read, 2 when the file or chess.js
// is missing. Comment-only lines starting with "%" are skipped.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

function fail(text, status) {
  process.stderr.write(`pgn_to_json: ${text}\n`);
  process.exit(status);
}

// chess.js is installed for the rules check and for the web page; either
// copy does, and so does one hoisted to the top of an npm workspace, which
// Node's lookup from either folder reaches.
export function loadChess() {
  for (const folder of ["tests/rules", "web"]) {
    try {
      return createRequire(path.join(root, folder, "package.json"))("chess.js").Chess;
    } catch {
      // not installed there
    }
  }
  fail("chess.js is not installed (npm ci at the top of the tree)", 2);
  return null;
}

// chess.js reads one game at a time. A game begins at its first tag line, or
// at its first move text when it has no tags; the next tag line after move
// text begins the next game.
export function splitGames(text) {
  const games = [];
  let current = null;
  text.split(/\r?\n/).forEach((line, index) => {
    if (line.startsWith("%")) return;
    const isTag = /^\s*\[/.test(line);
    const isBlank = line.trim() === "";
    if (current === null ? !isBlank : isTag && current.hasMoves) {
      current = { line: index + 1, lines: [], hasMoves: false };
      games.push(current);
    }
    if (current === null) return;
    current.lines.push(line);
    if (!isTag && !isBlank) current.hasMoves = true;
  });
  return games.map((game) => ({ line: game.line, text: game.lines.join("\n") + "\n" }));
}

// xboard writes a move's comment and then the game's end as a second comment
// ({+99.99/1} {White mates}); chess.js takes one comment a move, so adjacent
// comments are joined with a separator and split again after reading.
const SEPARATOR = "\u001f";
const joinComments = (text) => text.replace(/\}(\s*)\{/g, SEPARATOR);
const splitComment = (comment) =>
  comment
    .split(SEPARATOR)
    .map((part) => part.trim())
    .filter((part) => part !== "");

// The word of the text at a position, for a reply that shows what was
// refused: its first 32 characters, control characters shown as "?".
function wordAt(text, offset) {
  let start = offset;
  while (start > 0 && !/\s/.test(text[start - 1])) start -= 1;
  const word = Array.from(/^\S*/.exec(text.slice(start))[0], (c) =>
    c.charCodeAt(0) < 32 || c.charCodeAt(0) === 127 ? "?" : c,
  ).join("");
  return word.length > 32 ? `${word.slice(0, 32)}...` : word;
}

function syntaxProblem(text, error) {
  const offset = error.location?.start?.offset ?? text.length;
  const rest = text.slice(offset);
  if (rest.startsWith("{") && !rest.includes("}")) return "a comment is left open";
  if (rest.trim() === "") return "the text ends in the middle";
  return `'${wordAt(text.replaceAll(SEPARATOR, "}"), offset)}' is not a move`;
}

const known = (value) => value !== undefined && value !== null && value !== "?" && value !== "";

export function readGame(Chess, game, number) {
  const chess = new Chess();
  const text = joinComments(game.text);
  const label = () => {
    const tags = chess.getHeaders();
    const name = known(tags.Opening) ? tags.Opening : known(tags.Event) ? tags.Event : "";
    return `game ${number} (line ${game.line}${name ? `, ${name}` : ""})`;
  };
  try {
    chess.loadPgn(text, { strict: true });
  } catch (error) {
    const invalid = /^Invalid move in PGN: (.*)$/.exec(error.message);
    if (invalid) {
      const ply = chess.history().length + 1;
      return { error: `${label()}, ply ${ply}: '${invalid[1]}' is not a legal move` };
    }
    if (error.name === "peg$SyntaxError" || error.location)
      return { error: `game ${number} (line ${game.line}): ${syntaxProblem(text, error)}` };
    return { error: `${label()}: ${error.message}` };
  }
  // Taken back from the last move to the first: each position's comment is
  // the one after the move that led to it. (getComments and history replay
  // the whole game on every call.)
  const tags = chess.getHeaders();
  const moves = [];
  const found = [];
  for (;;) {
    const comment = chess.getComment();
    if (comment !== undefined) found.push({ after: moves.length, comment });
    const move = chess.undo();
    if (move === null) break;
    moves.push(move.from + move.to + (move.promotion ?? ""));
  }
  moves.reverse();
  const comments = found
    .reverse()
    .flatMap(({ after, comment }) =>
      splitComment(comment).map((text) => ({ ply: moves.length - after, text })),
    );
  return {
    game: number,
    line: game.line,
    tags,
    moves,
    comments,
    result: tags.Result ?? "*",
    name: known(tags.Opening) ? tags.Opening : known(tags.Event) ? tags.Event : "",
  };
}

function main(argv) {
  let lines = false;
  let file = null;
  for (const argument of argv) {
    if (argument === "--lines") lines = true;
    else if (argument.startsWith("-") && argument !== "-")
      fail(`unknown option '${argument}' (usage: pgn_to_json.mjs [--lines] [FILE])`, 2);
    else if (file === null) file = argument;
    else fail("one file at most (usage: pgn_to_json.mjs [--lines] [FILE])", 2);
  }
  let text;
  try {
    text = fs.readFileSync(file === null || file === "-" ? 0 : file, "utf8");
  } catch (error) {
    const why = error.code === "ENOENT" ? "no such file" : (error.code ?? error.message);
    fail(`cannot read '${file ?? "standard input"}': ${why}`, 2);
  }
  // A NUL byte is no part of a text, and would reach chess.js as a move.
  const nul = text.indexOf("\0");
  if (nul >= 0) {
    const line = text.slice(0, nul).split("\n").length;
    fail(`line ${line}: a NUL byte; not a PGN text file`, 1);
  }
  const Chess = loadChess();
  const out = [];
  let status = 0;
  splitGames(text).forEach((game, index) => {
    if (status !== 0 && lines) return;
    const read = readGame(Chess, game, index + 1);
    if (read.error) {
      process.stderr.write(`${read.error}\n`);
      status = 1;
      if (!lines) out.push(JSON.stringify({ game: index + 1, line: game.line, error: read.error }));
      return;
    }
    if (lines) out.push(`${read.moves.join(" ")}\t${read.name.replaceAll("\t", " ")}`);
    else {
      delete read.name;
      out.push(JSON.stringify(read));
    }
  });
  if (status === 0 || !lines) process.stdout.write(out.map((line) => `${line}\n`).join(""));
  process.exitCode = status;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url))
  main(process.argv.slice(2));
