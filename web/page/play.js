// The course of the game: the player's and Quorvex's moves, and what the
// buttons do to the game (new game, take back, resign, draw, hint).
import { analysisChanged, stopAnalysis } from "./analysis.js";
import { COLOR } from "cm-chessboard/src/Chessboard.js";
import { playPremove, premove, setOrientation, showHintMarker } from "./board.js";
import { clock, pauseClock, resetClock, settleClock, takeBackGains } from "./clock.js";
import { ask, engine, runThink, stopThinking } from "./engine.js";
import {
  game,
  gameOver,
  record,
  sanOf,
  setGame,
  shownPly,
  sideAfter,
  sideToMove,
  takeEngineReply,
} from "./game.js";
import { engineSide, engineToMove, strengthRequest } from "./settings.js";
import { playSound } from "./sound.js";
import { following } from "./storage.js";
import { $, clearAlert, colourName, inTurn, showAlert, showNote } from "./ui.js";
import { render } from "./view.js";

// Quorvex takes a draw offered when its score, from its side, is below this
// (hundredths of a pawn): half a pawn down is clearly worse, a shade is not.
const DRAW_ACCEPT_BELOW = -50;

// The depth of the draw test.
const DRAW_DEPTH = 5;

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
  playSound(
    gameOver()
      ? "end"
      : record().checks[game.moves.length]
        ? "check"
        : capture
          ? "capture"
          : "move",
  );
  render();
  if (mover === "Quorvex" && premove) playPremove();
  else engineTurn();
  return true;
}

export async function engineTurn() {
  if (engineToMove() && !(await stopAnalysis())) return;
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
export async function moveNow() {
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

export function replaceGame(question, button, action) {
  if (game.moves.length === 0 || gameOver()) {
    action();
    return;
  }
  confirmed = action;
  $("confirm-new-text").textContent = question;
  $("confirm-new-discard").textContent = button;
  $("confirm-new").showModal();
}

// The answer is taken from the button pressed, at once: the dialog's close
// event comes a moment later.
export function confirmAnswered(event) {
  const action = confirmed;
  confirmed = null;
  if (event.submitter?.value === "discard" && action) action();
}

export function confirmClosed() {
  confirmed = null;
}

export function newGameClicked() {
  replaceGame("Discard the game in progress and start a new one?", "New game", startNewGame);
}

const startNewGame = inTurn(async () => {
  if (!(await stopThinking())) return;
  // A colour drawn for the player: Quorvex takes the other.
  if ($("random-colour").checked) {
    $("engine-side").value = Math.random() < 0.5 ? "w" : "b";
    setOrientation($("engine-side").value === "w" ? COLOR.black : COLOR.white);
  }
  game.names = null;
  game.tags = null;
  resetClock();
  if (await setGame("", [])) engineTurn();
});

// Takes back to the last position where it was the player's turn: when the
// engine plays one side, its reply goes too. Then, if it is the engine's
// turn (it plays White and the game is back at its start, or both sides), it
// thinks.
export async function takeBack() {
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

export async function changeEngineSide() {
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

export async function loadSetup() {
  const fen = $("setup-fen").value.trim();
  const moveText = $("setup-moves").value.trim();
  const moves = moveText === "" ? [] : moveText.split(/\s+/);
  if (!(await stopThinking())) return;
  game.names = null;
  game.tags = null;
  resetClock();
  if (await setGame(fen, moves)) {
    $("setup-fen").value = game.fen;
    engineTurn();
  } else render();
}

// Resigning ends the game for good: the page asks first.
export function resignClicked() {
  if (gameOver()) return;
  confirmed = inTurn(resign);
  $("confirm-new-text").textContent = "Resign this game?";
  $("confirm-new-discard").textContent = "Resign";
  $("confirm-new").showModal();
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
export async function offerDraw() {
  if (!playerMayMove() || !["w", "b"].includes(engineSide())) return;
  if (!(await stopAnalysis())) return;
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
  } else showNote("Quorvex declines the draw.", game.version);
  render();
}

export async function showHint() {
  if (!playerMayMove()) return;
  if (!(await stopAnalysis())) return;
  const reply = await runThink(strengthRequest(), "hint");
  if (!reply || reply.type !== "bestmove" || reply.move === "") {
    render();
    return;
  }
  showHintMarker(reply.move);
  showNote(`Hint: ${sanOf(reply.move)}`, game.version);
  render();
}

// The player may move when the engine is not thinking, or only analysing.
export function playerMayMove() {
  const thinking = engine.think !== null && engine.think.purpose !== "analysis";
  return engine.ready && !thinking && !gameOver() && !engineToMove() && game.view === null;
}

export const playerMove = inTurn(async (move) => {
  if (!(await stopAnalysis())) return false;
  return playMove(move, "Player");
});

// A position of the game, the one shown, becomes a board for analysis: the
// moves after it go, Quorvex plays neither side and analyses, with no clock.
export const analyseFromHere = inTurn(async () => {
  const ply = shownPly();
  if (!(await stopThinking())) return;
  $("engine-side").value = "none";
  $("time-control").value = "none";
  $("analyse").checked = true;
  await analysisChanged();
  const names = game.names;
  resetClock();
  if (await setGame(game.fen, game.moves.slice(0, ply), game.movers.slice(0, ply)))
    game.names = names;
  render();
});

export function analyseHereClicked() {
  replaceGame(
    "Leave the game in progress to analyse the position shown?",
    "Analyse",
    analyseFromHere,
  );
}
