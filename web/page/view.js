// Showing the game: the status line, the moves, the engine's thinking, and
// the redraw of everything after each change.
import { COLOR } from "cm-chessboard/src/Chessboard.js";
import { playSound } from "./sound.js";
import { analyseIfWanted, showAnalysisIteration } from "./analysis.js";
import { orientation, renderBoard } from "./board.js";
import { clock, renderClocks } from "./clock.js";
import { engine } from "./engine.js";
import {
  game,
  gameOver,
  lineInNotation,
  moveLabel,
  record,
  resultText,
  shownPly,
  sideToMove,
  startingSide,
} from "./game.js";
import { openingAt } from "./openings.js";
import { playerMayMove } from "./play.js";
import { renderReview } from "./review.js";
import { engineSide, engineToMove } from "./settings.js";
import { save } from "./storage.js";
import { $, clearStaleNote, colourName } from "./ui.js";

let lastAnnounced = -1;

export function clearThinking() {
  $("thinking").tBodies[0].replaceChildren();
}

// Hundredths of a pawn, or a mate in moves as the engine counts it (mate is
// null when the score is none): "M2" for Quorvex, "-M2" against it.
function scoreText({ score, mate }) {
  if (mate === null || mate === undefined) return String(score);
  return `${score < 0 ? "-" : ""}M${Math.abs(mate)}`;
}

export function showIteration(iteration) {
  if (!engine.think) return;
  engine.think.iterations.push(iteration);
  if (engine.think.purpose === "analysis") showAnalysisIteration(iteration);
  if (!["move", "analysis"].includes(engine.think.purpose)) return;
  const row = document.createElement("tr");
  for (const text of [
    iteration.depth,
    scoreText(iteration),
    iteration.nodes,
    iteration.millis,
    lineInNotation(iteration.pv),
  ]) {
    const cell = document.createElement("td");
    cell.textContent = String(text);
    row.appendChild(cell);
  }
  $("thinking").tBodies[0].appendChild(row);
}

function statusText() {
  if (engine.failed) return "The engine is not available.";
  if (!engine.ready) return "Starting the engine…";
  if (gameOver()) return "Game over.";
  const thinking = engine.think;
  if (thinking && thinking.purpose === "move") return "Quorvex is thinking…";
  if (thinking && thinking.purpose === "review") return "Quorvex is reviewing the game…";
  if (thinking && thinking.purpose !== "analysis") return "Quorvex is looking at the position…";
  const side = colourName(sideToMove());
  const check = record().checks[game.moves.length] ? " Check!" : "";
  if (thinking) return `${side} to move.${check} Quorvex analyses.`;
  return engineToMove() ? `${side} to move (Quorvex).${check}` : `${side} to move.${check}`;
}

// The moves as buttons with their numbers; the one shown is marked. The list
// is not a live region: only the new move is announced, in #announce.
let movesShown = "";

function renderMoves() {
  // Built again only when what it shows has changed: a render comes with
  // every reply of the engine.
  const key = `${game.version} ${game.view} ${game.review !== null}`;
  if (key === movesShown) return;
  movesShown = key;
  const { san } = record();
  const startsWithBlack = startingSide() === "b";
  const first = game.fen === "" ? 1 : Number(game.fen.split(" ")[5]);
  const shown = shownPly();
  const marks = game.review ? game.review.marks : [];
  const parts = [];
  san.forEach((move, i) => {
    const ply = i + (startsWithBlack ? 1 : 0);
    const number = first + Math.floor(ply / 2);
    if (ply % 2 === 0 || i === 0) {
      const label = document.createElement("span");
      label.className = "move-number";
      label.textContent = ply % 2 === 0 ? `${number}.` : `${number}…`;
      parts.push(label);
    }
    const button = document.createElement("button");
    button.type = "button";
    button.className = "move";
    button.dataset.ply = String(i + 1);
    button.dataset.coordinates = game.moves[i];
    const mark = marks.find((m) => m.ply === i + 1);
    button.textContent = move + (mark ? mark.symbol : "");
    if (i + 1 === shown) button.setAttribute("aria-current", "step");
    parts.push(button);
  });
  const list = $("moves");
  list.replaceChildren(...parts.flatMap((part) => [part, " "]));
  const current = list.querySelector('[aria-current="step"]');
  if (current && game.view !== null) current.scrollIntoView({ block: "nearest" });
  else list.scrollTop = list.scrollHeight;

  if (game.moves.length !== lastAnnounced) {
    // A new move (not a game loaded or taken back) is spoken, once.
    if (game.moves.length === lastAnnounced + 1 && game.moves.length > 0)
      $("announce").textContent = moveLabel(san.length - 1, san[san.length - 1]);
    lastAnnounced = game.moves.length;
  }
}

export function render() {
  renderBoard();
  renderMoves();
  $("result").textContent = resultText();
  renderOpening();
  // A live region speaks every change: the status is written only when it
  // says something new.
  const status = statusText();
  if ($("status").textContent !== status) $("status").textContent = status;
  clearStaleNote(game.version);
  const over = gameOver();
  document.body.dataset.state = engine.failed
    ? "failed"
    : !engine.ready
      ? "starting"
      : engine.think
        ? engine.think.purpose === "analysis"
          ? "analysing"
          : "thinking"
        : over
          ? "over"
          : "waiting";
  const usable = engine.ready && !engine.failed;
  const opponent = ["w", "b"].includes(engineSide());
  $("new-game").disabled = !usable;
  $("take-back").disabled = !usable || game.moves.length === 0;
  $("move-now").disabled = !usable || !engine.think || engine.think.purpose !== "move";
  $("hint").disabled = !playerMayMove();
  $("resign").disabled = !usable || over || engineSide() === "both";
  $("offer-draw").disabled = !playerMayMove() || !opponent;
  $("download-pgn").disabled = !usable;
  $("copy-fen").disabled = !usable;
  $("move-input").disabled = !usable;
  for (const button of document.querySelectorAll(
    "#move-form button, #setup-form button, #pgn-form button",
  ))
    button.disabled = !usable;
  const shown = shownPly();
  $("first-move").disabled = shown === 0;
  $("previous-move").disabled = shown === 0;
  $("next-move").disabled = shown === game.moves.length;
  $("last-move").disabled = shown === game.moves.length;
  $("custom-clock").hidden = $("time-control").value !== "custom";
  // On a clock Quorvex spends its share of the time left, whatever the
  // Strength says.
  $("strength").disabled = clock !== null;
  $("strength-reason").hidden = clock === null;
  $("analyse-here").disabled = !usable || game.moves.length === 0;
  renderClocks();
  renderReview();
  save();
  renderMaterial();
  // The game's end is heard once, when it comes.
  if (over && wasOver === false) playSound("end");
  wasOver = engine.ready ? over : null;
  queueMicrotask(analyseIfWanted);
}

let wasOver = null;

// The opening's code and name for the position shown.
function renderOpening() {
  const opening = openingAt(record().fens, shownPly());
  const text = opening ? `${opening.eco} ${opening.name}` : "";
  if ($("opening").textContent !== text) $("opening").textContent = text;
}

// The pieces each side has taken in the position shown, and the material
// difference beside the side ahead, by the usual values.
const VALUES = { p: 1, n: 3, b: 3, r: 5, q: 9 };
const FULL_SET = { p: 8, n: 2, b: 2, r: 2, q: 1 };
const FIGURES = { p: "♟", n: "♞", b: "♝", r: "♜", q: "♛" };
const NAMES = { p: "pawn", n: "knight", b: "bishop", r: "rook", q: "queen" };

function renderMaterial() {
  const fen = record().fens[shownPly()];
  const bottom = orientation === COLOR.black ? "b" : "w";
  const counts = { w: {}, b: {} };
  for (const ch of (fen ?? "").split(" ")[0] ?? "") {
    const type = ch.toLowerCase();
    if (!(type in VALUES)) continue;
    const side = ch === type ? "b" : "w";
    counts[side][type] = (counts[side][type] ?? 0) + 1;
  }
  const worth = (side) =>
    Object.entries(counts[side]).reduce((sum, [type, n]) => sum + VALUES[type] * n, 0);
  for (const side of ["w", "b"]) {
    const element = document.querySelector(`.material[data-side="${side}"]`);
    const other = side === "w" ? "b" : "w";
    // What this side took: the other's pieces missing from a full set
    // (a promoted piece can make that negative: none shown then).
    const taken = Object.keys(VALUES).flatMap((type) =>
      Array(Math.max(0, FULL_SET[type] - (counts[other][type] ?? 0))).fill(type),
    );
    const lead = worth(side) - worth(other);
    element.style.order = side === bottom ? "3" : "1";
    // The figurines for the eye, words for a screen reader.
    const shown = document.createElement("span");
    shown.setAttribute("aria-hidden", "true");
    shown.textContent = fen
      ? taken.map((type) => FIGURES[type]).join("") + (lead > 0 ? ` +${lead}` : "")
      : "";
    const said = document.createElement("span");
    said.className = "visually-hidden";
    const named = taken.map((type) => NAMES[type]).join(", ");
    said.textContent = named
      ? `${colourName(side)} has taken ${named}${lead > 0 ? `, ${lead} ahead` : ""}.`
      : "";
    element.replaceChildren(shown, said);
  }
}
