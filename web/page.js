// The board page. The engine in the worker holds the game: which moves are
// legal and what a move does to the board are its rules. chess.js follows the
// same moves to write them in standard notation and PGN and to end the game
// by the rules of chess as players know them (checkmate, stalemate, threefold
// repetition, insufficient material, the fifty-move rule); the engine's own
// result lines are not used, because its repetition count compares squares
// only and can call a draw for a position that never repeated.
import { analysisChanged, stopAnalysis } from "./page/analysis.js";
import { COLOR } from "cm-chessboard/src/Chessboard.js";
import {
  board,
  createBoard,
  goToPly,
  navigationKey,
  orientation,
  premove,
  setOrientation,
  typedMove,
} from "./page/board.js";
import { clock, clockLeft, resetClock, settleClock, tick } from "./page/clock.js";
import { ask, engine, loadEngineScript, startEngine, stopThinking } from "./page/engine.js";
import { game, resultText, setGame, shownPly } from "./page/game.js";
import {
  copyFen,
  copyPgn,
  copyShareLink,
  downloadPgn,
  importPgn,
  pgnText,
  readPgn,
  sharedGame,
} from "./page/pgn.js";
import {
  changeEngineSide,
  confirmAnswered,
  confirmClosed,
  engineTurn,
  loadSetup,
  moveNow,
  newGameClicked,
  offerDraw,
  replaceGame,
  resignClicked,
  analyseHereClicked,
  showHint,
  takeBack,
} from "./page/play.js";
import { reviewGame } from "./page/review.js";
import { applyLooks, restoreSettings, showLevelElo } from "./page/settings.js";
import { indexOpenings } from "./page/openings.js";
import { loadSaved, playerActs, restoreGame, save, storageChanged } from "./page/storage.js";
import { $, actions, clearAlert, inTurn, showNote } from "./page/ui.js";
import { render } from "./page/view.js";

// A shared link's game is opened for the one who follows it, Quorvex
// playing neither side; the link then leaves the address, so that a reload
// gives back the game as it went on.
async function openSharedGame() {
  const shared = sharedGame();
  if (!shared) return false;
  history.replaceState(null, "", location.pathname + location.search);
  $("engine-side").value = "none";
  $("time-control").value = "none";
  resetClock();
  if (!(await setGame(shared.fen, shared.moves))) return false;
  showNote("The game of a shared link.", game.version);
  render();
  return true;
}

async function start() {
  const saved = loadSaved();
  createBoard(saved);

  $("new-game").addEventListener("click", newGameClicked);
  $("confirm-new").addEventListener("submit", confirmAnswered);
  $("confirm-new").addEventListener("close", confirmClosed);
  $("take-back").addEventListener("click", inTurn(takeBack));
  $("flip").addEventListener("click", () => {
    setOrientation(orientation === COLOR.white ? COLOR.black : COLOR.white);
    render();
  });
  $("move-now").addEventListener("click", inTurn(moveNow));
  $("hint").addEventListener("click", inTurn(showHint));
  $("resign").addEventListener("click", resignClicked);
  $("analyse-here").addEventListener("click", analyseHereClicked);
  for (const id of ["level", "level-elo"])
    $(id).addEventListener("input", () => {
      showLevelElo();
      save();
    });
  $("analysis-lines").addEventListener(
    "change",
    inTurn(async () => {
      await stopAnalysis();
      await analysisChanged();
      save();
      render();
    }),
  );
  $("analyse").addEventListener(
    "change",
    inTurn(async () => {
      await analysisChanged();
      render();
    }),
  );
  $("offer-draw").addEventListener("click", inTurn(offerDraw));
  $("review-button").addEventListener("click", inTurn(reviewGame));
  $("download-pgn").addEventListener("click", downloadPgn);
  $("copy-fen").addEventListener("click", copyFen);
  $("copy-pgn").addEventListener("click", copyPgn);
  $("share").addEventListener("click", copyShareLink);
  for (const id of ["theme", "board-colours", "piece-set"])
    $(id).addEventListener("change", () => {
      applyLooks(board);
      save();
    });
  $("random-colour").addEventListener("change", () => save());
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
        importInTurn(chess, $("pgn-text").value),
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
  applyLooks(board);
  showLevelElo();
  render();
  // The engine's script, the largest file, is read once the board is drawn.
  await loadEngineScript();
  if (!(await startEngine())) return;
  // The openings' names are read in the moments the page is idle.
  indexOpenings().then(render);
  if (await openSharedGame()) return;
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
