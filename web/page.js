// The board page. The engine in the worker holds the game and decides every
// rule: which moves are legal, what a move does to the board, and when the game
// has ended. This page draws what the engine says, sends it the moves made on
// the board, and uses chess.js only to write moves in standard notation and
// the game as PGN.
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from "cm-chessboard/src/Chessboard.js";
import { Markers, MARKER_TYPE } from "cm-chessboard/src/extensions/markers/Markers.js";
import {
  PromotionDialog,
  PROMOTION_DIALOG_RESULT_TYPE,
} from "cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";
import { Accessibility } from "cm-chessboard/src/extensions/accessibility/Accessibility.js";
import { Chess } from "chess.js";

// A worker that has not said it is ready by then is taken to have failed.
const STARTUP_MILLIS = 20000;
const COORDINATE_MOVE = /^[a-h][1-8][a-h][1-8][qrbn]?$/;

const $ = (id) => document.getElementById(id);

// The game as the engine holds it: the start FEN ("" for the initial
// position), the moves played from it, and what the engine last said of it.
// version counts the changes, so that a think started on one position is
// never played on another.
const game = { fen: "", moves: [], board: "", legal: [], result: "", version: 0 };

const engine = {
  worker: null,
  generation: 0,
  ready: false,
  failed: false,
  replies: [], // one handler per request, in the order they were sent
  think: null, // the think running: {iterations, version}
};

let board = null;
let selectedFrom = null;

// The player's actions run one after another, each to its end, so that one
// never acts on a game that another is still changing. A think is not waited
// for: the actions that need it stopped stop it.
let actions = Promise.resolve();
function inTurn(action) {
  return (...args) => {
    actions = actions.then(() => action(...args)).catch((error) => showAlert(String(error)));
    return actions;
  };
}

// ---- The worker ----------------------------------------------------------

let workerUrl = null;

function fail(text) {
  engine.failed = true;
  engine.ready = false;
  engine.think = null;
  if (engine.worker) engine.worker.terminate();
  engine.worker = null;
  for (const handler of engine.replies.splice(0)) handler({ type: "failed" });
  showAlert(text);
  render();
}

// Starts a worker and waits until the engine in it is ready; false if it
// cannot start, with the reason on the page.
function startEngine() {
  const generation = ++engine.generation;
  engine.ready = false;
  engine.replies = [];
  if (typeof WebAssembly !== "object") {
    fail("This browser has no WebAssembly, so the engine cannot run here.");
    return Promise.resolve(false);
  }
  if (typeof Worker !== "function") {
    fail("This browser cannot run a Web Worker, so the engine cannot run here.");
    return Promise.resolve(false);
  }
  if (typeof self.quorvexWorkerSource !== "string") {
    fail("The engine's script (engine-worker.js) did not load, so the engine cannot run.");
    return Promise.resolve(false);
  }
  return new Promise((resolve) => {
    let worker;
    try {
      workerUrl ??= URL.createObjectURL(
        new Blob([self.quorvexWorkerSource], { type: "text/javascript" }),
      );
      worker = new Worker(workerUrl);
    } catch (error) {
      fail(`The engine's worker could not start: ${error.message}`);
      resolve(false);
      return;
    }
    engine.worker = worker;
    const current = () => generation === engine.generation && !engine.failed;
    const timer = setTimeout(() => {
      if (!current() || engine.ready) return;
      fail("The engine did not start: its worker gave no sign of life.");
      resolve(false);
    }, STARTUP_MILLIS);
    worker.onmessage = (event) => {
      if (!current()) return;
      const data = event.data;
      if (data.type === "ready") {
        clearTimeout(timer);
        fillLevels(data.levels);
        engine.ready = true;
        resolve(true);
      } else if (data.type === "failed") {
        clearTimeout(timer);
        fail(`The engine could not start: ${data.message}`);
        resolve(false);
      } else if (data.type === "iteration") {
        showIteration(data);
      } else {
        if (data.type === "error") showAlert(`The engine failed: ${data.message}`);
        const handler = engine.replies.shift();
        if (handler) handler(data);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (!current()) return;
      clearTimeout(timer);
      fail(`The engine's worker failed: ${event.message || "its script could not run"}`);
      resolve(false);
    };
  });
}

function ask(message) {
  if (!engine.ready) return Promise.resolve({ type: "failed" });
  return new Promise((resolve) => {
    engine.replies.push(resolve);
    engine.worker.postMessage(message);
  });
}

// The search cannot be interrupted inside the worker, so a think is stopped
// by ending the worker and starting a fresh one on the same game.
async function stopThinking() {
  if (!engine.think) return true;
  engine.think = null;
  engine.worker.terminate();
  if (!(await startEngine())) return false;
  const reply = await ask({ type: "setGame", fen: game.fen, moves: game.moves.join(" ") });
  if (reply.type === "game" && reply.ok) takeGame(game.fen, game.moves, reply);
  return reply.type === "game" && reply.ok === 1;
}

// ---- The game ------------------------------------------------------------

function sideToMove() {
  return game.board.split(" ")[1] === "b" ? "b" : "w";
}

function engineToMove() {
  const side = $("engine-side").value;
  return side === "both" || side === sideToMove();
}

// Any result line ends the game here, the draws included, as a GUI takes the
// engine's claim.
function gameOver() {
  return game.result !== "" || game.legal.length === 0;
}

function takeGame(fen, moves, reply) {
  game.fen = fen;
  game.moves = moves;
  game.board = reply.board;
  game.legal = reply.legal;
  game.result = reply.result;
  game.version += 1;
}

async function setGame(fen, moves) {
  const reply = await ask({ type: "setGame", fen, moves: moves.join(" ") });
  if (reply.type !== "game") return false;
  if (!reply.ok) {
    showAlert(`Position refused: ${reply.message}. The game shown stays.`);
    return false;
  }
  takeGame(fen, moves, reply);
  clearAlert();
  clearThinking();
  render();
  return true;
}

async function playMove(move) {
  const reply = await ask({ type: "play", move });
  if (reply.type !== "game") return;
  if (!reply.ok) {
    showAlert(`Move refused: ${reply.message}.`);
    render();
    return;
  }
  clearAlert();
  takeGame(game.fen, [...game.moves, move], reply);
  render();
  engineTurn();
}

// The draws of a playing level are seeded once per page, from the clock.
const levelSeed = Date.now() % 2147483647;

// The level choice, filled from the engine's own list of levels with their
// measured ratings; the last is full strength, which the page asks for as 0.
function fillLevels(levels) {
  const select = $("level");
  if (!Array.isArray(levels) || select.options.length > 1) return;
  const chosen = select.value;
  select.replaceChildren();
  levels.forEach((level, index) => {
    const full = index === levels.length - 1;
    const option = document.createElement("option");
    option.value = full ? "0" : String(level.elo);
    option.textContent = `${level.name} (rating about ${level.elo})`;
    select.append(option);
  });
  select.value = chosen;
}

async function engineTurn() {
  if (!engine.ready || engine.think || gameOver() || !engineToMove()) return;
  const [kind, value] = $("strength").value.split(":");
  const limits =
    kind === "time" ? { depth: 0, millis: Number(value) } : { depth: Number(value), millis: 0 };
  const think = { iterations: [], version: game.version };
  engine.think = think;
  clearThinking();
  render();
  const level = Number($("level").value);
  const reply = await ask({ type: "think", ...limits, level, seed: levelSeed });
  if (engine.think !== think) return;
  engine.think = null;
  if (reply.type !== "bestmove") return;
  if (think.version !== game.version) {
    engineTurn();
    return;
  }
  if (reply.move === "") {
    showAlert("The engine found no move to play.");
    render();
    return;
  }
  await playMove(reply.move);
}

// "Move now": the move of the last completed iteration, if there was one.
async function moveNow() {
  const think = engine.think;
  if (!think) return;
  const last = think.iterations[think.iterations.length - 1];
  if (!(await stopThinking())) return;
  if (last && last.pv.length > 0) {
    await playMove(last.pv[0]);
    return;
  }
  // Stopped before its first depth was done, it has no move to give.
  $("engine-side").value = "none";
  showAlert("Stopped before the first depth was complete: Quorvex now plays neither side.");
  render();
}

async function newGame() {
  if (!(await stopThinking())) return;
  if (await setGame("", [])) engineTurn();
}

function startingSide() {
  return game.fen !== "" && game.fen.split(" ")[1] === "b" ? "b" : "w";
}

// The side to move after the first count moves of the game.
function sideAfter(count) {
  return (count % 2 === 0) === (startingSide() === "w") ? "w" : "b";
}

// Takes back to the last position where it was the player's turn: when the
// engine plays one side, its reply goes too.
async function takeBack() {
  if (!(await stopThinking())) return;
  const moves = [...game.moves];
  if (moves.length === 0) return;
  moves.pop();
  const side = $("engine-side").value;
  if (moves.length > 0 && sideAfter(moves.length) === side) moves.pop();
  await setGame(game.fen, moves);
}

async function changeEngineSide() {
  if (engine.think && !engineToMove()) {
    await stopThinking();
    render();
  }
  engineTurn();
}

async function loadSetup() {
  const fen = $("setup-fen").value.trim();
  const moveText = $("setup-moves").value.trim();
  const moves = moveText === "" ? [] : moveText.split(/\s+/);
  if (!(await stopThinking())) return;
  if (await setGame(fen, moves)) engineTurn();
  else render();
}

// ---- Notation ------------------------------------------------------------

function toChessJsMove(move) {
  return { from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] };
}

// A chess.js game replaying moves from fen, for notation. null once chess.js
// disagrees with the engine, which then has the last word.
function notationGame(fen, moves) {
  let chess;
  try {
    chess = fen === "" ? new Chess() : new Chess(fen);
  } catch {
    return { chess: null, san: [...moves] };
  }
  const san = [];
  for (const move of moves) {
    if (chess) {
      try {
        san.push(chess.move(toChessJsMove(move)).san);
        continue;
      } catch {
        chess = null;
      }
    }
    san.push(move);
  }
  return { chess, san };
}

// The engine's line from the current position, in standard notation.
function lineInNotation(pv) {
  const { chess } = notationGame(game.fen, game.moves);
  return chess ? notationGameFrom(chess, pv) : pv.join(" ");
}

// Appends pv to chess in standard notation, up to the first move it refuses.
function notationGameFrom(chess, pv) {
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

function resultScore() {
  return game.result === "" ? "*" : game.result.split(" ")[0];
}

function pgnText() {
  const { chess, san } = notationGame(game.fen, game.moves);
  const date = new Date().toISOString().slice(0, 10).replaceAll("-", ".");
  const side = $("engine-side").value;
  const white = side === "w" || side === "both" ? "Quorvex" : "Player";
  const black = side === "b" || side === "both" ? "Quorvex" : "Player";
  const headers = [
    ["Event", "Quorvex in the browser"],
    ["Site", "?"],
    ["Date", date],
    ["Round", "-"],
    ["White", white],
    ["Black", black],
    ["Result", resultScore()],
  ];
  if (game.fen !== "") headers.push(["SetUp", "1"], ["FEN", game.fen]);
  if (chess) {
    for (const [key, value] of headers) chess.setHeader(key, value);
    return `${chess.pgn({ maxWidth: 79 })}\n`;
  }
  // chess.js could not follow the game: the moves in coordinates.
  let text = headers.map(([key, value]) => `[${key} "${value}"]`).join("\n") + "\n\n";
  const startsWithBlack = startingSide() === "b";
  const parts = san.map((move, i) => {
    const ply = i + (startsWithBlack ? 1 : 0);
    const number = Math.floor(ply / 2) + 1;
    if (ply % 2 === 0) return `${number}. ${move}`;
    return i === 0 ? `${number}... ${move}` : move;
  });
  text += `${parts.join(" ")} ${resultScore()}\n`;
  return text;
}

function downloadPgn() {
  const url = URL.createObjectURL(new Blob([pgnText()], { type: "application/x-chess-pgn" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = "quorvex-game.pgn";
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// ---- Showing it ----------------------------------------------------------

function showAlert(text) {
  const alert = $("alert");
  alert.textContent = text;
  alert.hidden = false;
}

function clearAlert() {
  $("alert").hidden = true;
  $("alert").textContent = "";
}

function clearThinking() {
  $("thinking").tBodies[0].replaceChildren();
}

// Hundredths of a pawn, or a mate in moves as the engine counts it (mate is
// null when the score is none): "M2" for Quorvex, "-M2" against it.
function scoreText({ score, mate }) {
  if (mate === null || mate === undefined) return String(score);
  return `${score < 0 ? "-" : ""}M${Math.abs(mate)}`;
}

function showIteration(iteration) {
  if (!engine.think) return;
  engine.think.iterations.push(iteration);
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

function resultText() {
  if (game.result !== "") {
    const [score, ...comment] = game.result.split(" ");
    return `${score} ${comment.join(" ").replace(/^\{|\}$/g, "")}`;
  }
  if (game.board !== "" && game.legal.length === 0)
    return "The game record is full: no more moves.";
  return "";
}

function statusText() {
  if (engine.failed) return "The engine is not available.";
  if (!engine.ready) return "Starting the engine…";
  if (gameOver()) return "Game over.";
  if (engine.think) return "Quorvex is thinking…";
  const side = sideToMove() === "w" ? "White" : "Black";
  return engineToMove() ? `${side} to move (Quorvex).` : `${side} to move.`;
}

// The moves in standard notation with their numbers, as a PGN writes them.
function renderMoves() {
  const { san } = notationGame(game.fen, game.moves);
  const startsWithBlack = startingSide() === "b";
  const parts = [];
  san.forEach((move, i) => {
    const ply = i + (startsWithBlack ? 1 : 0);
    const number = Math.floor(ply / 2) + 1;
    if (ply % 2 === 0) parts.push(`${number}.`);
    else if (i === 0) parts.push(`${number}…`);
    const span = document.createElement("span");
    span.className = "move";
    span.dataset.coordinates = game.moves[i];
    span.textContent = move;
    parts.push(span);
  });
  const list = $("moves");
  list.replaceChildren(...parts.flatMap((part) => [part, " "]));
  list.scrollTop = list.scrollHeight;
}

// The last move's squares shaded, and while a piece is picked up, a dot on
// each square it may go to. The frame markers are cm-chessboard's own, for
// the square under the pointer.
function renderMarkers() {
  board.removeMarkers(MARKER_TYPE.square);
  board.removeMarkers(MARKER_TYPE.dot);
  const last = game.moves[game.moves.length - 1];
  if (last) {
    board.addMarker(MARKER_TYPE.square, last.slice(0, 2));
    board.addMarker(MARKER_TYPE.square, last.slice(2, 4));
  }
  if (selectedFrom) {
    for (const move of game.legal)
      if (move.startsWith(selectedFrom)) board.addMarker(MARKER_TYPE.dot, move.slice(2, 4));
  }
}

function render() {
  if (board && game.board !== "") {
    // data-shown names the position once the board has finished moving to it.
    const placement = game.board.split(" ")[0];
    board.setPosition(placement, true).then(() => {
      if (game.board.split(" ")[0] === placement) $("board").dataset.shown = placement;
    });
    renderMarkers();
  }
  renderMoves();
  $("result").textContent = resultText();
  $("status").textContent = statusText();
  document.body.dataset.state = engine.failed
    ? "failed"
    : !engine.ready
      ? "starting"
      : engine.think
        ? "thinking"
        : gameOver()
          ? "over"
          : "waiting";
  const usable = engine.ready && !engine.failed;
  $("new-game").disabled = !usable;
  $("take-back").disabled = !usable || game.moves.length === 0;
  $("move-now").disabled = !usable || !engine.think;
  $("download-pgn").disabled = !usable;
  $("move-input").disabled = !usable;
  for (const button of document.querySelectorAll("#move-form button, #setup-form button"))
    button.disabled = !usable;
}

// ---- Input ---------------------------------------------------------------

function playerMayMove() {
  return engine.ready && !engine.think && !gameOver() && !engineToMove();
}

const playerMove = inTurn(playMove);

// Plays a move given as from, to and the promotion letter, if the engine lists
// it; a pawn move to the last rank without a letter opens the chooser.
function offerMove(from, to, promotion) {
  const candidates = game.legal.filter((move) => move.startsWith(from + to));
  if (candidates.length === 0) return false;
  if (candidates.length === 1) {
    playerMove(candidates[0]);
    return true;
  }
  if (promotion) {
    const move = candidates.find((m) => m[4] === promotion);
    if (!move) return false;
    playerMove(move);
    return true;
  }
  board.showPromotionDialog(to, sideToMove() === "w" ? COLOR.white : COLOR.black, (result) => {
    if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
      offerMove(from, to, result.piece.charAt(1));
    } else {
      render();
    }
  });
  return true;
}

function boardInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!playerMayMove()) return false;
      if (!game.legal.some((move) => move.startsWith(event.squareFrom))) return false;
      selectedFrom = event.squareFrom;
      renderMarkers();
      return true;
    }
    case INPUT_EVENT_TYPE.validateMoveInput:
      return offerMove(event.squareFrom, event.squareTo, null);
    case INPUT_EVENT_TYPE.moveInputCanceled:
    case INPUT_EVENT_TYPE.moveInputFinished:
      selectedFrom = null;
      renderMarkers();
      return true;
    default:
      return true;
  }
}

// A move typed in coordinates or standard notation; the engine decides.
function typedMove(event) {
  event.preventDefault();
  clearAlert();
  const input = $("move-input");
  const text = input.value.trim();
  if (text === "") return;
  if (!playerMayMove()) {
    showAlert("It is not your move now.");
    return;
  }
  let move = text.toLowerCase();
  if (!COORDINATE_MOVE.test(move)) {
    const { chess } = notationGame(game.fen, game.moves);
    try {
      const found = chess && chess.move(text);
      move = found ? found.from + found.to + (found.promotion ?? "") : null;
    } catch {
      move = null;
    }
  }
  if (move === null) {
    showAlert(`Move refused: ${text} is not a move here.`);
    return;
  }
  input.value = "";
  if (move.length === 4 && game.legal.some((m) => m.startsWith(move) && m.length === 5)) {
    offerMove(move.slice(0, 2), move.slice(2, 4), null);
    return;
  }
  playerMove(move);
}

async function start() {
  board = new Chessboard($("board"), {
    position: "8/8/8/8/8/8/8/8",
    assetsUrl: "./",
    style: { borderType: "frame", animationDuration: 150, pieces: { file: "pieces/standard.svg" } },
    extensions: [
      { class: Markers, props: { sprite: "markers.svg" } },
      { class: PromotionDialog },
      {
        class: Accessibility,
        props: {
          keyboardMoveInput: true,
          movePieceForm: false,
          boardAsTable: false,
          piecesAsList: false,
        },
      },
    ],
  });
  board.enableMoveInput(boardInput);

  $("new-game").addEventListener("click", inTurn(newGame));
  $("take-back").addEventListener("click", inTurn(takeBack));
  $("flip").addEventListener("click", () =>
    board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white, true),
  );
  $("move-now").addEventListener("click", inTurn(moveNow));
  $("download-pgn").addEventListener("click", downloadPgn);
  $("engine-side").addEventListener("change", inTurn(changeEngineSide));
  $("move-form").addEventListener("submit", typedMove);
  const loadSetupInTurn = inTurn(loadSetup);
  $("setup-form").addEventListener("submit", (event) => {
    event.preventDefault();
    clearAlert();
    loadSetupInTurn();
  });

  render();
  if (!(await startEngine())) return;
  if (await setGame("", [])) engineTurn();
}

// For the browser test and for anyone curious at the console: the game as the
// engine holds it and a bench run in the worker.
self.quorvexPage = {
  state: () => ({
    fen: game.fen,
    moves: [...game.moves],
    board: game.board,
    legal: [...game.legal],
    result: game.result,
    ready: engine.ready,
    failed: engine.failed,
    thinking: engine.think !== null,
  }),
  pgn: pgnText,
  bench: async (depth) => {
    if (!(await stopThinking())) return null;
    const reply = await ask({ type: "bench", depth });
    return reply.type === "bench" ? reply.lines : null;
  },
};

start();
