// The board page. The engine in the worker holds the game: which moves are
// legal and what a move does to the board are its rules. chess.js follows the
// same moves to write them in standard notation and PGN and to end the game
// by the rules of chess as players know them (checkmate, stalemate, threefold
// repetition, insufficient material, the fifty-move rule); the engine's own
// result lines are not used, because its repetition count compares squares
// only and can call a draw for a position that never repeated.
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from "cm-chessboard/src/Chessboard.js";
import { Markers } from "cm-chessboard/src/extensions/markers/Markers.js";
import {
  PromotionDialog,
  PROMOTION_DIALOG_RESULT_TYPE,
} from "cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";
import { Accessibility } from "cm-chessboard/src/extensions/accessibility/Accessibility.js";
import { Chess } from "chess.js";
import { normalFen } from "./fen.js";
import { reviewMarks, whiteScore, REVIEW_CLIP } from "./review.js";

// A worker that has not said it is ready by then is taken to have failed.
const STARTUP_MILLIS = 20000;
const COORDINATE_MOVE = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
const STORAGE_KEY = "quorvex-page";
// Quorvex takes a draw offered when its score, from its side, is below this
// (hundredths of a pawn): half a pawn down is clearly worse, a shade is not.
const DRAW_ACCEPT_BELOW = -50;
// The depth of the draw test and of the review of a finished game.
const DRAW_DEPTH = 5;
const REVIEW_DEPTH = 5;

// The board's own markers, coloured in style.css with the contrast the page
// promises against both square colours.
const LAST_MOVE = { class: "marker-last-move", slice: "markerSquare" };
const LEGAL_DOT = { class: "marker-legal", slice: "markerDot" };
const CHECK = { class: "marker-check", slice: "markerCircle" };
const HINT = { class: "marker-hint", slice: "markerFrame" };
const PREMOVE = { class: "marker-premove", slice: "markerSquare" };

const $ = (id) => document.getElementById(id);

// The game as the engine holds it: the start FEN ("" for the initial
// position, otherwise in its normal form), the moves played from it, who
// played each ("Quorvex", "Player", or null for moves loaded with a set-up),
// and what the engine last said of it. ended is a result the rules of the
// board do not give: a resignation, a draw agreed, a flag fallen. version
// counts the changes, so that a think started on one position is never
// played on another.
const game = {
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
};

const engine = {
  worker: null,
  generation: 0,
  ready: false,
  failed: false,
  replies: [], // one handler per request, in the order they were sent
  think: null, // the think running: {iterations, version, purpose}
};

// The clocks in milliseconds, or null for a game without them. running is the
// side whose clock runs since `since` (performance.now()); gains[ply] is the
// increment given for that ply's move, taken away again when it is taken back.
let clock = null;
// performance.now() plus this is the time of day, by which a saved clock's
// running start outlives a reload.
const epochOffset = Date.now() - performance.now();
let board = null;
let selectedFrom = null;
let promotion = null; // the chooser open: {version}
let hint = null; // {move, version}
// A move made during Quorvex's think, played as soon as it is legal: from, to
// and a promotion letter (a queen unless typed otherwise).
let premove = null;
let lastAnnounced = -1;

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
        engine.readyAt ??= performance.now();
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
  if (reply.type === "game" && reply.ok) takeEngineReply(reply);
  return reply.type === "game" && reply.ok === 1;
}

// One think of the engine on the position it holds: the reply, or
// {type: "stale"} when the game changed meanwhile (a setup sent while a move
// was on its way), or null when it was stopped.
async function runThink(request, purpose) {
  const think = { iterations: [], version: game.version, purpose };
  engine.think = think;
  if (purpose === "move") clearThinking();
  render();
  // Only the engine's own moves are played at the chosen level; hints, draw
  // offers and the review are judged at full strength.
  const level = purpose === "move" ? { level: Number($("level").value), seed: levelSeed } : {};
  const reply = await ask({ type: "think", ...request, ...level });
  if (engine.think !== think) return null;
  engine.think = null;
  if (reply.type !== "bestmove") return null;
  return think.version === game.version ? reply : { type: "stale" };
}

// ---- The game ------------------------------------------------------------

function sideToMove() {
  return game.board.split(" ")[1] === "b" ? "b" : "w";
}

function engineSide() {
  return $("engine-side").value;
}

function engineToMove() {
  const side = engineSide();
  return side === "both" || side === sideToMove();
}

// A level kept from an earlier visit, chosen once the levels are listed.
let savedLevel = null;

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
  select.value = savedLevel ?? chosen;
  if (select.selectedIndex < 0) select.value = chosen;
  savedLevel = null;
}

function startingSide() {
  return game.fen !== "" && game.fen.split(" ")[1] === "b" ? "b" : "w";
}

// The side to move after the first count moves of the game.
function sideAfter(count) {
  return (count % 2 === 0) === (startingSide() === "w") ? "w" : "b";
}

const colourName = (side) => (side === "w" ? "White" : "Black");

// The game followed by chess.js: the moves in standard notation, the FEN after
// each ply, and how the rules end it. Built again only when the game changes.
let recordCache = null;
function record() {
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
function gameEnd() {
  if (game.ended) return game.ended;
  const end = record().end;
  if (end) return end;
  if (game.board !== "" && game.legal.length === 0)
    return { score: "*", reason: "The game record is full: no more moves" };
  return null;
}

const gameOver = () => gameEnd() !== null;

function takeEngineReply(reply) {
  game.board = reply.board;
  game.legal = reply.legal;
}

// Replaces the game after the engine accepted it. The clocks are settled
// on the old position and decided again on the new one.
function takeGame(fen, moves, movers, reply) {
  const now = performance.now();
  pauseClock(now);
  premove = null;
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

async function setGame(fen, moves, movers = moves.map(() => null)) {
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

async function playMove(move, mover) {
  if (gameOver()) return false;
  const reply = await ask({ type: "play", move });
  if (reply.type !== "game") return false;
  if (!reply.ok) {
    showAlert(`Move refused: ${reply.message}.`);
    render();
    return false;
  }
  clearAlert();
  const now = performance.now();
  const side = sideToMove();
  settleClock(now);
  if (clock) {
    clock[side] += clock.increment;
    clock.gains[game.moves.length] = clock.increment;
  }
  const capture = /x/.test(sanOf(move));
  game.moves = [...game.moves, move];
  game.movers = [...game.movers, mover];
  game.view = null;
  game.review = null;
  takeEngineReply(reply);
  game.version += 1;
  settleClock(now);
  playSound(capture);
  render();
  if (mover === "Quorvex" && premove) playPremove();
  else engineTurn();
  return true;
}

// The player's turn has come: the premove is played if the rules allow it
// now, and dropped with a word if not.
function playPremove() {
  const wanted = premove;
  premove = null;
  const move =
    game.legal.find((m) => m === wanted) ??
    game.legal.find((m) => m.length === 5 && m.startsWith(wanted.slice(0, 4)) && m[4] === "q");
  if (move && playerMayMove()) playerMove(move);
  else {
    showNote(`Premove ${wanted} dropped: it is not a move here.`);
    render();
  }
}

// A premove may be made while Quorvex thinks on its move, in a game with one
// player, at the game's last position.
function premoveAllowed() {
  const think = engine.think;
  return (
    think !== null &&
    think.purpose === "move" &&
    ["w", "b"].includes(engineSide()) &&
    !gameOver() &&
    game.view === null
  );
}

const playerColour = () => (engineSide() === "w" ? "b" : "w");

function setPremove(from, to) {
  const chess = record().chess;
  const piece = chess ? chess.get(from) : null;
  const lastRank = to[1] === (playerColour() === "w" ? "8" : "1");
  premove = from + to + (piece && piece.type === "p" && lastRank ? "q" : "");
  renderMarkers();
}

function cancelPremove() {
  if (!premove) return;
  premove = null;
  renderMarkers();
}

// The move in standard notation in the current position, before it is played.
function sanOf(move) {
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

function strengthRequest() {
  const [kind, value] = $("strength").value.split(":");
  return kind === "time"
    ? { depth: 0, millis: Number(value) }
    : { depth: Number(value), millis: 0 };
}

async function engineTurn() {
  if (!engine.ready || engine.think || following || gameOver() || !engineToMove()) return;
  settleClock(performance.now());
  const side = sideToMove();
  const request = clock
    ? { remaining: Math.max(Math.round(clock[side]), 1), increment: clock.increment }
    : strengthRequest();
  const reply = await runThink(request, "move");
  if (!reply || reply.type === "stale") {
    render();
    // Its think was for a position that is gone: think on the one there is.
    if (reply) engineTurn();
    return;
  }
  if (reply.move === "") {
    showAlert("The engine found no move to play.");
    render();
    return;
  }
  await playMove(reply.move, "Quorvex");
}

// "Move now": the move of the last completed iteration, if there was one.
async function moveNow() {
  const think = engine.think;
  if (!think || think.purpose !== "move") return;
  const last = think.iterations[think.iterations.length - 1];
  if (!(await stopThinking())) return;
  if (last && last.pv.length > 0) {
    await playMove(last.pv[0], "Quorvex");
    return;
  }
  // Stopped before its first depth was done, it has no move to give.
  $("engine-side").value = "none";
  showAlert("Stopped before the first depth was complete: Quorvex now plays neither side.");
  render();
}

// A game in progress is one with moves and no result yet: New game, Load and
// Import ask before throwing it away.
let confirmed = null; // what the dialog open does when the player agrees
function replaceGame(question, button, action) {
  if (game.moves.length === 0 || gameOver()) {
    action();
    return;
  }
  confirmed = action;
  $("confirm-new-text").textContent = question;
  $("confirm-new-discard").textContent = button;
  $("confirm-new").showModal();
}

function newGameClicked() {
  replaceGame("Discard the game in progress and start a new one?", "New game", startNewGame);
}

const startNewGame = inTurn(async () => {
  if (!(await stopThinking())) return;
  game.names = null;
  resetClock();
  if (await setGame("", [])) engineTurn();
});

// Takes back to the last position where it was the player's turn: when the
// engine plays one side, its reply goes too. Then, if it is the engine's
// turn (it plays White and the game is back at its start, or both sides), it
// thinks.
async function takeBack() {
  if (game.moves.length === 0) return;
  pauseClock(performance.now());
  if (!(await stopThinking())) return;
  const moves = [...game.moves];
  moves.pop();
  const side = engineSide();
  if (moves.length > 0 && (side === "w" || side === "b") && sideAfter(moves.length) === side)
    moves.pop();
  if (await setGame(game.fen, moves, game.movers.slice(0, moves.length))) {
    takeBackGains(moves.length);
    engineTurn();
  } else {
    settleClock(performance.now());
    render();
  }
}

async function changeEngineSide() {
  const side = engineSide();
  if (side === "w") setOrientation(COLOR.black);
  else if (side === "b") setOrientation(COLOR.white);
  if (engine.think && engine.think.purpose === "move" && !engineToMove()) {
    await stopThinking();
    render();
  }
  render();
  engineTurn();
}

async function loadSetup() {
  const fen = $("setup-fen").value.trim();
  const moveText = $("setup-moves").value.trim();
  const moves = moveText === "" ? [] : moveText.split(/\s+/);
  if (!(await stopThinking())) return;
  game.names = null;
  resetClock();
  if (await setGame(fen, moves)) {
    $("setup-fen").value = game.fen;
    engineTurn();
  } else render();
}

// A PGN pasted or opened, read by chess.js; null, with the reason shown,
// when it cannot be read.
function readPgn(text) {
  const chess = new Chess();
  try {
    chess.loadPgn(text);
  } catch (error) {
    showAlert(`PGN refused: ${error.message}. The game shown stays.`);
    return null;
  }
  return chess;
}

// The game read is played through the engine, which checks every move.
async function importPgn(chess) {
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
    showNote(`Imported ${moves.length} half-moves.`);
    render();
    engineTurn();
  } else render();
}

async function resign() {
  if (gameOver()) return;
  const side = engineSide();
  const loser = side === "w" ? "b" : side === "b" ? "w" : sideToMove();
  if (!(await stopThinking())) return;
  game.ended = { score: loser === "w" ? "0-1" : "1-0", reason: `${colourName(loser)} resigns` };
  game.version += 1;
  render();
}

// Quorvex looks at the position and takes the draw when it stands clearly
// worse.
async function offerDraw() {
  if (!playerMayMove() || !["w", "b"].includes(engineSide())) return;
  const reply = await runThink({ depth: DRAW_DEPTH, millis: 0 }, "draw");
  if (!reply || reply.type !== "bestmove" || reply.score === null) {
    render();
    return;
  }
  // The score is the side to move's, here the player's.
  const engineScore = -reply.score;
  if (engineScore < DRAW_ACCEPT_BELOW) {
    game.ended = { score: "1/2-1/2", reason: "Draw agreed" };
    game.version += 1;
  } else showNote("Quorvex declines the draw.");
  render();
}

async function showHint() {
  if (!playerMayMove()) return;
  const reply = await runThink(strengthRequest(), "hint");
  if (!reply || reply.type !== "bestmove" || reply.move === "") {
    render();
    return;
  }
  hint = { move: reply.move, version: game.version };
  showNote(`Hint: ${sanOf(reply.move)}`);
  render();
}

// Every position of the finished game looked at to one depth: the score
// after each move from White's side, the engine's move in each position, and
// the moves that lost most marked.
async function reviewGame() {
  if (!gameOver() || engine.think) return;
  const total = game.moves.length;
  const scores = [];
  const best = [];
  const version = game.version;
  for (let ply = 0; ply <= total; ++ply) {
    $("review-progress").textContent = `Reviewing: position ${ply + 1} of ${total + 1}…`;
    const set = await ask({
      type: "setGame",
      fen: game.fen,
      moves: game.moves.slice(0, ply).join(" "),
    });
    if (set.type !== "game" || !set.ok) break;
    if (set.legal.length === 0) {
      // Mate or stalemate: no think; the rules give the score.
      const chess = new Chess(record().fens[ply] ?? undefined);
      const mated = chess.isCheckmate();
      scores.push(mated ? (chess.turn() === "w" ? -REVIEW_CLIP : REVIEW_CLIP) : 0);
      best.push("");
      continue;
    }
    const reply = await runThink({ depth: REVIEW_DEPTH, millis: 0 }, "review");
    if (!reply || reply.type !== "bestmove") break;
    scores.push(whiteScore(reply.score, sideAfter(ply)));
    best.push(reply.move);
  }
  const restore = await ask({ type: "setGame", fen: game.fen, moves: game.moves.join(" ") });
  if (restore.type === "game" && restore.ok) takeEngineReply(restore);
  if (scores.length !== total + 1 || version !== game.version) {
    $("review-progress").textContent = "The review was interrupted.";
    render();
    return;
  }
  const sides = game.moves.map((_, i) => sideAfter(i));
  game.review = { scores, best, marks: reviewMarks(scores, sides, game.moves, best) };
  $("review-progress").textContent = "";
  render();
}

// ---- Clocks --------------------------------------------------------------

// The time control chosen, in milliseconds, or null for none.
function timeControl() {
  const value = $("time-control").value;
  if (value === "none") return null;
  if (value === "custom") {
    const minutes = Number($("custom-minutes").value);
    const increment = Number($("custom-increment").value);
    if (!(minutes > 0) || !(increment >= 0)) return null;
    return { base: Math.round(minutes * 60000), increment: Math.round(increment * 1000) };
  }
  const [minutes, increment] = value.split("+").map(Number);
  return { base: minutes * 60000, increment: increment * 1000 };
}

function resetClock() {
  const control = timeControl();
  clock = control
    ? {
        w: control.base,
        b: control.base,
        increment: control.increment,
        running: null,
        since: 0,
        gains: [],
      }
    : null;
}

// A clock runs for the side to move once the game has begun: after the first
// move, or from the start when the engine moves first.
function clockShouldRun() {
  return engine.ready && !gameOver() && (game.moves.length > 0 || engineToMove());
}

// Charges the running side for the time since it started and decides which
// clock runs from now.
function settleClock(now) {
  if (!clock) return;
  if (clock.running) clock[clock.running] -= now - clock.since;
  clock.running = clockShouldRun() ? sideToMove() : null;
  clock.since = now;
}

// Charges the running side and stops both clocks, before the position changes.
function pauseClock(now) {
  if (!clock) return;
  if (clock.running) clock[clock.running] -= now - clock.since;
  clock.running = null;
  clock.since = now;
}

// The plies from count on leave the game: so do their increments.
function takeBackGains(count) {
  if (!clock) return;
  clock.gains.slice(count).forEach((gain, ply) => {
    if (gain) clock[sideAfter(count + ply)] -= gain;
  });
  clock.gains.length = Math.min(clock.gains.length, count);
}

function clockLeft(side, now) {
  if (!clock) return 0;
  return clock[side] - (clock.running === side ? now - clock.since : 0);
}

function clockText(millis) {
  const left = Math.max(millis, 0);
  if (left < 10000) return `0:0${(Math.floor(left / 100) / 10).toFixed(1)}`;
  const seconds = Math.ceil(left / 1000);
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  const rest = String(seconds % 60).padStart(2, "0");
  return hours > 0 ? `${hours}:${String(minutes).padStart(2, "0")}:${rest}` : `${minutes}:${rest}`;
}

// A side whose clock runs out loses, unless the other has nothing left to
// mate with.
function onlyKingAndMinor(chess, side) {
  const pieces = chess
    .board()
    .flat()
    .filter((p) => p && p.color === side && p.type !== "k");
  return pieces.length === 0 || (pieces.length === 1 && ["n", "b"].includes(pieces[0].type));
}

const flagFall = inTurn(async (side) => {
  if (gameOver()) return;
  settleClock(performance.now());
  clock[side] = 0;
  const { chess } = record();
  const other = side === "w" ? "b" : "w";
  game.ended =
    chess && onlyKingAndMinor(chess, other)
      ? {
          score: "1/2-1/2",
          reason: `${colourName(side)}'s time is up, but ${colourName(other)} cannot mate`,
        }
      : { score: side === "w" ? "0-1" : "1-0", reason: `${colourName(side)} loses on time` };
  game.version += 1;
  await stopThinking();
  settleClock(performance.now());
  render();
});

let flagging = false;
function tick() {
  if (!clock) return;
  const now = performance.now();
  for (const side of ["w", "b"]) {
    const element = document.querySelector(`.clock[data-side="${side}"] .clock-time`);
    element.textContent = clockText(clockLeft(side, now));
  }
  if (clock.running && clockLeft(clock.running, now) <= 0 && !flagging) {
    flagging = true;
    flagFall(clock.running).finally(() => (flagging = false));
  }
}

// ---- Notation ------------------------------------------------------------

function toChessJsMove(move) {
  return { from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] };
}

// The engine's line from the shown position, in standard notation, up to the
// first move chess.js refuses.
function lineInNotation(pv) {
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

// Who played a side's moves: the movers recorded, else the imported game's
// name, else whom the menu gives that side now.
function playerName(side) {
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

function pgnText() {
  const { san } = record();
  const date = new Date().toISOString().slice(0, 10).replaceAll("-", ".");
  const end = gameEnd();
  const headers = [
    ["Event", "Quorvex in the browser"],
    ["Site", "?"],
    ["Date", date],
    ["Round", "-"],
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

// The FEN of the position shown.
function shownFen() {
  return record().fens[shownPly()];
}

async function copyFen() {
  const fen = shownFen();
  if (!fen) return;
  try {
    await navigator.clipboard.writeText(fen);
    showNote("FEN copied.");
  } catch {
    // No clipboard here (a page from disk may have none): the FEN in the
    // set-up box, selected, for copying by hand.
    $("setup").open = true;
    $("setup-fen").value = fen;
    $("setup-fen").select();
    showNote("FEN in the set-up box, selected.");
  }
}

// ---- Sound ---------------------------------------------------------------

let audio = null;
function playSound(capture) {
  if (!$("sound").checked) return;
  try {
    audio ??= new AudioContext();
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.frequency.value = capture ? 220 : 440;
    gain.gain.setValueAtTime(0.2, audio.currentTime);
    gain.gain.exponentialRampToValueAtTime(0.001, audio.currentTime + (capture ? 0.15 : 0.08));
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    oscillator.stop(audio.currentTime + 0.16);
  } catch {
    // no sound in this browser
  }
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

function showNote(text) {
  $("note").textContent = text;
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
  if (engine.think.purpose !== "move") return;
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
  const end = gameEnd();
  if (!end) return "";
  return end.score === "*" ? `${end.reason}.` : `${end.score} ${end.reason}`;
}

function statusText() {
  if (engine.failed) return "The engine is not available.";
  if (!engine.ready) return "Starting the engine…";
  if (gameOver()) return "Game over.";
  const thinking = engine.think;
  if (thinking && thinking.purpose === "move") return "Quorvex is thinking…";
  if (thinking && thinking.purpose === "review") return "Quorvex is reviewing the game…";
  if (thinking) return "Quorvex is looking at the position…";
  const side = colourName(sideToMove());
  const check = record().checks[game.moves.length] ? " Check!" : "";
  return engineToMove() ? `${side} to move (Quorvex).${check}` : `${side} to move.${check}`;
}

const shownPly = () => game.view ?? game.moves.length;

function moveLabel(i, san) {
  const ply = i + (startingSide() === "b" ? 1 : 0);
  const first = game.fen === "" ? 1 : Number(game.fen.split(" ")[5]);
  const number = first + Math.floor(ply / 2);
  return ply % 2 === 0 ? `${number}. ${san}` : `${number}... ${san}`;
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

function kingSquare(fen) {
  const chess = new Chess(fen);
  const side = chess.turn();
  for (const row of chess.board())
    for (const piece of row)
      if (piece && piece.type === "k" && piece.color === side) return piece.square;
  return null;
}

// The last move's squares, the king in check, the hint, and while a piece is
// picked up a dot on each square it may go to.
function renderMarkers() {
  for (const type of [LAST_MOVE, LEGAL_DOT, CHECK, HINT, PREMOVE]) board.removeMarkers(type);
  const ply = shownPly();
  const last = game.moves[ply - 1];
  if (last) {
    board.addMarker(LAST_MOVE, last.slice(0, 2));
    board.addMarker(LAST_MOVE, last.slice(2, 4));
  }
  const { checks, fens } = record();
  if (checks[ply] && fens[ply]) {
    const king = kingSquare(fens[ply]);
    if (king) board.addMarker(CHECK, king);
  }
  if (hint && hint.version === game.version && game.view === null) {
    board.addMarker(HINT, hint.move.slice(0, 2));
    board.addMarker(HINT, hint.move.slice(2, 4));
  }
  if (premove) {
    board.addMarker(PREMOVE, premove.slice(0, 2));
    board.addMarker(PREMOVE, premove.slice(2, 4));
  }
  if (selectedFrom && playerMayMove()) {
    for (const move of game.legal)
      if (move.startsWith(selectedFrom)) board.addMarker(LEGAL_DOT, move.slice(2, 4));
  }
}

function renderClocks() {
  const area = $("board-area");
  area.classList.toggle("with-clocks", clock !== null);
  const bottom = orientation === COLOR.black ? "b" : "w";
  for (const side of ["w", "b"]) {
    const element = document.querySelector(`.clock[data-side="${side}"]`);
    element.hidden = clock === null;
    element.style.order = side === bottom ? "3" : "1";
    element.classList.toggle("running", clock !== null && clock.running === side);
    element.querySelector(".clock-name").textContent = `${colourName(side)} (${playerName(side)})`;
  }
  tick();
}

// The review's graph: the score after every move from White's side, clipped
// at REVIEW_CLIP either way, drawn as plain SVG; a click goes to that move.
function renderReview() {
  const graph = $("review-graph");
  const list = $("review-marks");
  const review = game.review;
  $("review").hidden = !gameOver() || game.moves.length === 0;
  $("review-button").disabled = !engine.ready || engine.think !== null || review !== null;
  if (!review) {
    graph.replaceChildren();
    // An SVG element has no hidden property, only the attribute.
    graph.setAttribute("hidden", "");
    list.replaceChildren();
    return;
  }
  graph.removeAttribute("hidden");
  const width = 300;
  const height = 100;
  const count = review.scores.length;
  const x = (ply) => (count > 1 ? (ply * width) / (count - 1) : 0);
  const y = (score) => height / 2 - (score / REVIEW_CLIP) * (height / 2);
  const ns = "http://www.w3.org/2000/svg";
  const element = (name, attributes) => {
    const node = document.createElementNS(ns, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    return node;
  };
  const points = review.scores.map((s, ply) => `${x(ply).toFixed(1)},${y(s).toFixed(1)}`);
  const children = [
    element("rect", { x: 0, y: 0, width, height, class: "review-black" }),
    element("polygon", {
      points: `0,${height} ${points.join(" ")} ${width},${height}`,
      class: "review-white",
    }),
    element("line", { x1: 0, y1: height / 2, x2: width, y2: height / 2, class: "review-axis" }),
    element("polyline", { points: points.join(" "), class: "review-line" }),
  ];
  for (const mark of review.marks) {
    const dot = element("circle", {
      cx: x(mark.ply),
      cy: y(review.scores[mark.ply]),
      r: 3,
      class: `review-${mark.kind}`,
    });
    children.push(dot);
  }
  if (game.view !== null || count > 1) {
    const ply = shownPly();
    children.push(
      element("line", { x1: x(ply), y1: 0, x2: x(ply), y2: height, class: "review-cursor" }),
    );
  }
  graph.setAttribute("viewBox", `0 0 ${width} ${height}`);
  graph.replaceChildren(...children);
  graph.dataset.plies = String(count - 1);

  const { san } = record();
  const items = review.marks.map((mark) => {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.ply = String(mark.ply);
    const better = mark.better ? `; better ${sanAt(mark.ply - 1, mark.better)}` : "";
    button.textContent = `${moveLabel(mark.ply - 1, san[mark.ply - 1])}${mark.symbol} ${mark.kind}${better}`;
    item.appendChild(button);
    return item;
  });
  if (items.length === 0) {
    const item = document.createElement("li");
    item.textContent = "No mistakes found.";
    items.push(item);
  }
  list.replaceChildren(...items);
}

// A move in standard notation in the position after ply plies.
function sanAt(ply, move) {
  const fen = record().fens[ply];
  if (!fen) return move;
  try {
    return new Chess(fen).move(toChessJsMove(move)).san;
  } catch {
    return move;
  }
}

function render() {
  if (board && game.board !== "") {
    // data-shown names the position once the board has finished moving to it.
    const fen = record().fens[shownPly()];
    const placement = game.view === null || !fen ? game.board.split(" ")[0] : fen.split(" ")[0];
    board.setPosition(placement, true).then(() => {
      const nowFen = record().fens[shownPly()];
      const now = game.view === null || !nowFen ? game.board.split(" ")[0] : nowFen.split(" ")[0];
      if (now === placement) $("board").dataset.shown = placement;
    });
    if (promotion && promotion.version !== game.version) closePromotion();
    renderMarkers();
  }
  renderMoves();
  $("result").textContent = resultText();
  $("status").textContent = statusText();
  const over = gameOver();
  document.body.dataset.state = engine.failed
    ? "failed"
    : !engine.ready
      ? "starting"
      : engine.think
        ? "thinking"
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
  renderClocks();
  renderReview();
  save();
}

// ---- Keeping it across a reload ------------------------------------------

const SETTINGS = [
  "engine-side",
  "level",
  "strength",
  "time-control",
  "custom-minutes",
  "custom-increment",
];

// What this tab last wrote or read: it writes only what changed, so that a
// tab that merely redraws never overwrites the game another tab goes on with.
let lastStored = null;

// The game part of what is kept: two tabs showing the same game differ in
// their settings and board side only.
const storedGame = (saved) =>
  JSON.stringify([saved?.fen, saved?.moves, saved?.ended ?? null, saved?.clock ?? null]);

function save() {
  if (!engine.ready || game.board === "") return;
  const text = JSON.stringify({
    fen: game.fen,
    moves: game.moves,
    movers: game.movers,
    names: game.names,
    ended: game.ended,
    settings: Object.fromEntries(SETTINGS.map((id) => [id, $(id).value])),
    sound: $("sound").checked,
    orientation,
    // The clocks as last settled, and when the running one started, so that
    // a reload charges the time spent on the move under way.
    clock: clock
      ? {
          w: clock.w,
          b: clock.b,
          increment: clock.increment,
          running: clock.running,
          startedAt: Math.round(clock.since + epochOffset),
          gains: clock.gains,
        }
      : null,
  });
  if (text === lastStored) return;
  lastStored = text;
  try {
    localStorage.setItem(STORAGE_KEY, text);
  } catch {
    // storage full or switched off: the page works without it
  }
}

// Another tab of the page wrote a game: the newest game is the one kept, so
// this tab shows it too instead of writing its older one back later. It does
// not think for it until the player acts here, lest two tabs play one game.
let following = false;
const followOtherTab = inTurn(async (text) => {
  let saved;
  try {
    saved = JSON.parse(text);
  } catch {
    return;
  }
  if (!saved || !Array.isArray(saved.moves) || !engine.ready) return;
  const current = JSON.parse(lastStored ?? "null");
  lastStored = text;
  if (storedGame(saved) === storedGame(current)) return;
  following = true;
  if (!(await stopThinking())) return;
  restoreSettings(saved);
  if (await restoreGame(saved)) {
    showNote("This game went on in another tab of the page; it is shown here as it stands.");
    render();
  }
});

function storageChanged(event) {
  if (event.key === STORAGE_KEY && typeof event.newValue === "string")
    followOtherTab(event.newValue);
}

// A player acting in a tab that follows another makes it play again.
function playerActs() {
  if (!following) return;
  following = false;
  engineTurn();
}

function loadSaved() {
  try {
    const saved = JSON.parse(localStorage.getItem(STORAGE_KEY) ?? "null");
    return saved && typeof saved === "object" && Array.isArray(saved.moves) ? saved : null;
  } catch {
    return null;
  }
}

function restoreSettings(saved) {
  for (const id of SETTINGS) {
    const value = saved.settings?.[id];
    if (typeof value !== "string") continue;
    const element = $(id);
    if (element.tagName === "SELECT" && ![...element.options].some((o) => o.value === value)) {
      // The levels are listed once the engine has started.
      if (id === "level") savedLevel = value;
      continue;
    }
    element.value = value;
  }
  $("sound").checked = saved.sound === true;
}

async function restoreGame(saved) {
  const moves = saved.moves.filter((m) => typeof m === "string");
  const movers = moves.map((_, i) =>
    ["Quorvex", "Player"].includes(saved.movers?.[i]) ? saved.movers[i] : null,
  );
  if (!(await setGame(typeof saved.fen === "string" ? saved.fen : "", moves, movers))) return false;
  game.names = saved.names && typeof saved.names === "object" ? saved.names : null;
  if (saved.ended && typeof saved.ended.score === "string") game.ended = saved.ended;
  resetClock();
  const kept = saved.clock;
  if (clock && kept && Number.isFinite(kept.w) && Number.isFinite(kept.b)) {
    clock.w = kept.w;
    clock.b = kept.b;
    if (Array.isArray(kept.gains)) clock.gains = kept.gains.map((gain) => Number(gain) || 0);
  }
  const now = performance.now();
  settleClock(now);
  // The side whose clock ran when the game was kept is charged from then on.
  if (clock && clock.running && clock.running === kept?.running && Number.isFinite(kept.startedAt))
    clock.since = Math.min(now, kept.startedAt - epochOffset);
  game.version += 1;
  return true;
}

// ---- Input ---------------------------------------------------------------

function playerMayMove() {
  return engine.ready && !engine.think && !gameOver() && !engineToMove() && game.view === null;
}

const playerMove = inTurn((move) => playMove(move, "Player"));

function closePromotion() {
  promotion = null;
  const dialog = board.getExtension(PromotionDialog);
  if (dialog && board.isPromotionDialogShown()) dialog.setDisplayState("hidden");
}

// Plays a move given as from, to and the promotion letter, if the engine lists
// it; a pawn move to the last rank without a letter opens the chooser, which
// belongs to this position only.
function offerMove(from, to, letter) {
  const candidates = game.legal.filter((move) => move.startsWith(from + to));
  if (candidates.length === 0) return false;
  if (candidates.length === 1) {
    playerMove(candidates[0]);
    return true;
  }
  if (letter) {
    const move = candidates.find((m) => m[4] === letter);
    if (!move) return false;
    playerMove(move);
    return true;
  }
  const chooser = { version: game.version };
  promotion = chooser;
  board.showPromotionDialog(to, sideToMove() === "w" ? COLOR.white : COLOR.black, (result) => {
    if (promotion !== chooser || chooser.version !== game.version) return;
    promotion = null;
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
      if (!playerMayMove()) {
        if (!premoveAllowed() || !event.piece || event.piece[0] !== playerColour()) return false;
        selectedFrom = event.squareFrom;
        return true;
      }
      if (!game.legal.some((move) => move.startsWith(event.squareFrom))) return false;
      selectedFrom = event.squareFrom;
      renderMarkers();
      return true;
    }
    case INPUT_EVENT_TYPE.validateMoveInput:
      // The board's own slide of a clicked move would hold its input until
      // every queued animation ends, Quorvex's reply included, and drop the
      // next click meanwhile: the move is drawn by the reply's redraw.
      event.animate = false;
      if (!playerMayMove()) {
        if (premoveAllowed() && event.squareTo && event.squareTo !== event.squareFrom)
          setPremove(event.squareFrom, event.squareTo);
        return false;
      }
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
    showAlert(game.view !== null ? "Go to the last move to play on." : "It is not your move now.");
    return;
  }
  let move = text.toLowerCase();
  if (!COORDINATE_MOVE.test(move)) {
    const fen = record().fens[game.moves.length];
    try {
      const found = fen && new Chess(fen).move(text);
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
  if (promotion) closePromotion();
  if (move.length === 4 && game.legal.some((m) => m.startsWith(move) && m.length === 5)) {
    offerMove(move.slice(0, 2), move.slice(2, 4), null);
    return;
  }
  playerMove(move);
}

function goToPly(ply) {
  const last = game.moves.length;
  const target = Math.max(0, Math.min(last, ply));
  game.view = target === last ? null : target;
  selectedFrom = null;
  render();
}

// The arrow keys step through the game wherever they do not belong to a
// control or the board.
function navigationKey(event) {
  if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
  const target = event.target;
  if (target.closest && target.closest("input, select, textarea, svg, dialog")) return;
  const shown = shownPly();
  const steps = { ArrowLeft: shown - 1, ArrowRight: shown + 1, Home: 0, End: game.moves.length };
  if (!(event.key in steps)) return;
  event.preventDefault();
  goToPly(steps[event.key]);
}

// The side at the bottom, as last asked for: the board's own answer lags
// behind while it turns.
let orientation = COLOR.white;
function setOrientation(side) {
  if (orientation === side) return;
  orientation = side;
  board.setOrientation(side, true);
}

// The position to draw while the engine starts: the saved game's, as chess.js
// follows it, or the initial one. The engine's word replaces it once ready.
function firstPlacement(saved) {
  try {
    const chess = saved && saved.fen ? new Chess(saved.fen) : new Chess();
    for (const move of saved?.moves ?? []) chess.move(toChessJsMove(move));
    return chess.fen().split(" ")[0];
  } catch {
    return "8/8/8/8/8/8/8/8";
  }
}

// Loads engine-worker.js, which holds the worker's source as a string, as a
// classic script: a page opened from disk may load one, but not fetch a file.
function loadEngineScript() {
  if (typeof self.quorvexWorkerSource === "string") return Promise.resolve();
  return new Promise((done) => {
    const script = document.createElement("script");
    script.src = "engine-worker.js";
    script.onload = script.onerror = () => done();
    document.body.appendChild(script);
  });
}

async function start() {
  const saved = loadSaved();
  if (saved?.orientation === COLOR.black) orientation = COLOR.black;
  board = new Chessboard($("board"), {
    position: firstPlacement(saved),
    orientation,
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
  // The keyboard's Escape drops the piece picked up, and its dots with it.
  board.view.svg.addEventListener("keydown", (event) => {
    if (event.key === "Escape") cancelPremove();
    if (event.key === "Escape" && selectedFrom) {
      selectedFrom = null;
      renderMarkers();
    }
  });
  // A premove is cancelled by a right click, or a click on a square that
  // holds none of the player's pieces.
  board.view.svg.addEventListener(
    "mousedown",
    (event) => {
      if (!premove) return;
      const square = event.target.closest?.("[data-square]")?.dataset.square;
      const piece = square ? board.getPiece(square) : null;
      if (event.button !== 0 || !piece || piece[0] !== playerColour()) cancelPremove();
    },
    true,
  );
  // While the chooser is open its keys are its own, but not those typed into
  // a form field: Enter in the move box plays the typed move.
  window.addEventListener(
    "keydown",
    (event) => {
      if (
        promotion &&
        event.target.closest &&
        event.target.closest("input, select, textarea, button")
      )
        event.stopPropagation();
    },
    true,
  );

  $("new-game").addEventListener("click", newGameClicked);
  // The answer is taken from the button pressed, at once: the dialog's close
  // event comes a moment later.
  $("confirm-new").addEventListener("submit", (event) => {
    const action = confirmed;
    confirmed = null;
    if (event.submitter?.value === "discard" && action) action();
  });
  $("confirm-new").addEventListener("close", () => (confirmed = null));
  $("take-back").addEventListener("click", inTurn(takeBack));
  $("flip").addEventListener("click", () => {
    setOrientation(orientation === COLOR.white ? COLOR.black : COLOR.white);
    render();
  });
  $("move-now").addEventListener("click", inTurn(moveNow));
  $("hint").addEventListener("click", inTurn(showHint));
  $("resign").addEventListener("click", inTurn(resign));
  $("offer-draw").addEventListener("click", inTurn(offerDraw));
  $("review-button").addEventListener("click", inTurn(reviewGame));
  $("download-pgn").addEventListener("click", downloadPgn);
  $("copy-fen").addEventListener("click", copyFen);
  $("engine-side").addEventListener("change", inTurn(changeEngineSide));
  $("strength").addEventListener("change", () => save());
  $("level").addEventListener("change", () => save());
  $("sound").addEventListener("change", () => save());
  for (const id of ["time-control", "custom-minutes", "custom-increment"])
    $(id).addEventListener("change", () => {
      // A new time control takes effect at once in a game not yet begun,
      // otherwise with the next game.
      if (game.moves.length === 0 && !engine.think) {
        resetClock();
        settleClock(performance.now());
      } else showNote("The new time control starts with the next game.");
      render();
    });
  $("move-form").addEventListener("submit", typedMove);
  const loadSetupInTurn = inTurn(loadSetup);
  $("setup-form").addEventListener("submit", (event) => {
    event.preventDefault();
    clearAlert();
    replaceGame("Discard the game in progress and load this position?", "Load", loadSetupInTurn);
  });
  const importInTurn = inTurn(importPgn);
  $("pgn-form").addEventListener("submit", (event) => {
    event.preventDefault();
    clearAlert();
    const chess = readPgn($("pgn-text").value);
    if (chess)
      replaceGame("Discard the game in progress and import this game?", "Import", () =>
        importInTurn(chess),
      );
  });
  $("pgn-file").addEventListener("change", async () => {
    const file = $("pgn-file").files[0];
    if (file) $("pgn-text").value = await file.text();
  });
  $("moves").addEventListener("click", (event) => {
    const button = event.target.closest("button[data-ply]");
    if (button) goToPly(Number(button.dataset.ply));
  });
  $("review-marks").addEventListener("click", (event) => {
    const button = event.target.closest("button[data-ply]");
    if (button) goToPly(Number(button.dataset.ply));
  });
  $("review-graph").addEventListener("click", (event) => {
    const graph = $("review-graph");
    const box = graph.getBoundingClientRect();
    const plies = Number(graph.dataset.plies);
    if (!(box.width > 0) || !(plies > 0)) return;
    goToPly(Math.round(((event.clientX - box.left) / box.width) * plies));
  });
  $("first-move").addEventListener("click", () => goToPly(0));
  $("previous-move").addEventListener("click", () => goToPly(shownPly() - 1));
  $("next-move").addEventListener("click", () => goToPly(shownPly() + 1));
  $("last-move").addEventListener("click", () => goToPly(game.moves.length));
  document.addEventListener("keydown", navigationKey);
  window.addEventListener("storage", storageChanged);
  for (const type of ["pointerdown", "keydown"]) document.addEventListener(type, playerActs, true);
  setInterval(tick, 100);

  if (saved) restoreSettings(saved);
  render();
  // The engine's script, the largest file, is read once the board is drawn.
  await loadEngineScript();
  if (!(await startEngine())) return;
  if (saved && (await restoreGame(saved))) {
    clearAlert();
    render();
    engineTurn();
    return;
  }
  resetClock();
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
    result: resultText(),
    ready: engine.ready,
    failed: engine.failed,
    thinking: engine.think !== null,
    view: game.view,
  }),
  premove: () => premove,
  // Milliseconds from the page's start to the engine's first "ready".
  readyAt: () => engine.readyAt ?? null,
  clock: () =>
    clock
      ? {
          w: clockLeft("w", performance.now()),
          b: clockLeft("b", performance.now()),
          running: clock.running,
        }
      : null,
  review: () => game.review,
  // Resolves once every action asked for so far has run.
  settled: () => actions.then(() => true),
  pgn: pgnText,
  bench: async (depth) => {
    if (!(await stopThinking())) return null;
    const reply = await ask({ type: "bench", depth });
    return reply.type === "bench" ? reply.lines : null;
  },
};

// Served over http(s), the page keeps its files for offline use; from disk
// there is nothing to install.
if (location.protocol.startsWith("http") && "serviceWorker" in navigator)
  navigator.serviceWorker.register("service-worker.js").catch(() => {});

start();
