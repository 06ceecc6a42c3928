// PGN and FEN out of the page and PGN into it.
import { Chess } from "chess.js";
import { clock, resetClock, timeControl } from "./clock.js";
import { stopThinking } from "./engine.js";
import { game, gameEnd, record, setGame, shownPly, sideAfter, startingSide } from "./game.js";
import { engineTurn } from "./play.js";
import { engineSide } from "./settings.js";
import { $, showAlert, showNote } from "./ui.js";
import { render } from "./view.js";

// A PGN pasted or opened, read by chess.js; null, with the reason shown,
// when it cannot be read.
export function readPgn(text) {
  // Each game's movetext ends in its result; chess.js reads one game only.
  const movetext = text.replace(/\{[^}]*\}/g, " ").replace(/^\[.*\]\s*$/gm, " ");
  const games = movetext.match(/(?:^|\s)(?:1-0|0-1|1\/2-1\/2|\*)(?=\s|$)/g) ?? [];
  if (games.length > 1) {
    showAlert(
      `PGN refused: the text holds ${games.length} games; paste or open one. The game shown stays.`,
    );
    return null;
  }
  const chess = new Chess();
  try {
    chess.loadPgn(text);
  } catch (error) {
    // The parser's own words name what it expected; the line is what helps.
    const start = error.location?.start;
    const where = start ? ` at line ${start.line}, column ${start.column}` : "";
    showAlert(`PGN refused: it cannot be read${where}. The game shown stays.`);
    return null;
  }
  return chess;
}

// What an imported game had that the page does not keep, for the note.
function droppedParts(text, chess) {
  const parts = [];
  if (chess.getComments().length > 0 || /\{[^}]*\}|;[^\n]*/.test(text)) parts.push("comments");
  if (/\(/.test(text.replace(/\{[^}]*\}/g, "").replace(/^\[.*\]$/gm, ""))) parts.push("variations");
  if (/\$\d+/.test(text)) parts.push("annotation glyphs");
  return parts;
}

// The game read is played through the engine, which checks every move.
export async function importPgn(chess, text) {
  const headers = chess.getHeaders();
  const moves = chess.history({ verbose: true }).map((m) => m.lan);
  if (!(await stopThinking())) return;
  resetClock();
  const fen = headers.FEN ?? "";
  if (await setGame(fen, moves)) {
    game.names = { w: headers.White ?? null, b: headers.Black ?? null };
    const result = headers.Result;
    if (!gameEnd() && ["1-0", "0-1", "1/2-1/2"].includes(result))
      game.ended = { score: result, reason: "Result of the imported game" };
    game.tags = Object.fromEntries(
      ["Event", "Site", "Date", "Round"].filter((k) => headers[k]).map((k) => [k, headers[k]]),
    );
    const dropped = droppedParts(text, chess);
    showNote(
      `Imported ${moves.length} half-moves.` +
        (dropped.length ? ` Not kept: its ${dropped.join(", ")}.` : ""),
      game.version,
    );
    render();
    engineTurn();
  } else render();
}

// Who played a side's moves: the movers recorded, else the imported game's
// name, else whom the menu gives that side now.
export function playerName(side) {
  const names = new Set(game.movers.filter((mover, i) => mover !== null && sideAfter(i) === side));
  if (names.size === 2) return "Player and Quorvex";
  if (names.size === 1) return [...names][0];
  if (game.names && game.names[side]) return game.names[side];
  const engineSideNow = engineSide();
  return engineSideNow === side || engineSideNow === "both" ? "Quorvex" : "Player";
}

function resultScore() {
  const end = gameEnd();
  return end ? end.score : "*";
}

export function pgnText() {
  const { san } = record();
  const date = new Date().toISOString().slice(0, 10).replaceAll("-", ".");
  const end = gameEnd();
  const headers = [
    ["Event", game.tags?.Event ?? "Quorvex in the browser"],
    ["Site", game.tags?.Site ?? "?"],
    ["Date", game.tags?.Date ?? date],
    ["Round", game.tags?.Round ?? "-"],
    ["White", playerName("w")],
    ["Black", playerName("b")],
    ["Result", resultScore()],
  ];
  if (game.fen !== "") headers.push(["SetUp", "1"], ["FEN", game.fen]);
  if (end && end.score !== "*") headers.push(["Termination", end.reason]);
  if (clock) {
    const control = timeControl();
    if (control)
      headers.push(["TimeControl", `${control.base / 1000}+${control.increment / 1000}`]);
  }
  let text = headers.map(([key, value]) => `[${key} "${value.replaceAll('"', "'")}"]`).join("\n");
  const startsWithBlack = startingSide() === "b";
  const firstNumber = game.fen === "" ? 1 : Number(game.fen.split(" ")[5]);
  const parts = san.map((move, i) => {
    const ply = i + (startsWithBlack ? 1 : 0);
    const number = firstNumber + Math.floor(ply / 2);
    if (ply % 2 === 0) return `${number}. ${move}`;
    return i === 0 ? `${number}... ${move}` : move;
  });
  parts.push(resultScore());
  // Lines of at most 79 characters, as export format asks.
  const lines = [];
  let line = "";
  for (const part of parts) {
    if (line !== "" && line.length + 1 + part.length > 79) {
      lines.push(line);
      line = part;
    } else line = line === "" ? part : `${line} ${part}`;
  }
  lines.push(line);
  return `${text}\n\n${lines.join("\n")}\n`;
}

export function downloadPgn() {
  const url = URL.createObjectURL(new Blob([pgnText()], { type: "application/x-chess-pgn" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = "quorvex-game.pgn";
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// The FEN of the position shown.
function shownFen() {
  return record().fens[shownPly()];
}

export async function copyFen() {
  const fen = shownFen();
  if (!fen) return;
  try {
    await navigator.clipboard.writeText(fen);
    showNote("FEN copied.", game.version);
  } catch {
    // No clipboard here (a page from disk may have none): the FEN in the
    // set-up box, selected, for copying by hand.
    $("setup").open = true;
    $("setup-fen").value = fen;
    $("setup-fen").select();
    showNote("FEN in the set-up box, selected.", game.version);
  }
}

async function copyText(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    showNote(`${what} copied.`, game.version);
    return true;
  } catch {
    return false;
  }
}

export async function copyPgn() {
  if (await copyText(pgnText(), "PGN")) return;
  // No clipboard here: the PGN in the import box, selected, to copy by hand.
  $("setup").open = true;
  $("pgn-text").value = pgnText();
  $("pgn-text").select();
  showNote("PGN in the import box, selected.", game.version);
}

// A link that holds the game in its fragment, which a browser never sends:
// the start position's FEN (none for the initial one) and the moves.
export function shareLink() {
  const parts = new URLSearchParams();
  if (game.fen !== "") parts.set("fen", game.fen);
  if (game.moves.length > 0) parts.set("moves", game.moves.join(" "));
  const url = new URL(location.href);
  url.hash = parts.toString();
  return url.href;
}

export async function copyShareLink() {
  const link = shareLink();
  history.replaceState(null, "", link);
  if (!(await copyText(link, "Link"))) showNote("The link is in the address bar.", game.version);
}

// The game a shared link holds, or null: {fen, moves}.
export function sharedGame() {
  const parts = new URLSearchParams(location.hash.slice(1));
  if (!parts.has("fen") && !parts.has("moves")) return null;
  const moves = (parts.get("moves") ?? "").split(/\s+/).filter((m) => m !== "");
  return { fen: parts.get("fen") ?? "", moves };
}
