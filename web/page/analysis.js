// The analysis board: Quorvex looks at the position shown for as long as the
// player leaves it there, and its line, score and best move are shown live:
// the line in notation, the evaluation bar beside the board and the best
// move as an arrow. Moves stay free for the player meanwhile: one stops the
// analysis, and it starts again on the new position.
import { ARROW_TYPE_BEST, showBestArrow } from "./board.js";
import { engine, runThink, stopThinking } from "./engine.js";
import { game, gameOver, lineInNotation, sideToMove } from "./game.js";
import { REVIEW_CLIP, whiteScore } from "./marks.js";
import { engineToMove } from "./settings.js";
import { $ } from "./ui.js";

// How long one analysis runs before it rests: long enough for a depth that
// says something, short enough not to keep a phone's processor busy for ever.
const ANALYSIS_MILLIS = 15000;

let analysedVersion = null;

export const analysing = () => $("analyse").checked;

// Starts an analysis of the game's position when one is wanted and none ran
// on it yet; called after every redraw.
export async function analyseIfWanted() {
  if (!analysing() || !engine.ready || engine.think || gameOver() || engineToMove()) return;
  if (analysedVersion === game.version) return;
  analysedVersion = game.version;
  clearAnalysis();
  const lines = Number($("analysis-lines").value);
  await runThink({ depth: 0, millis: ANALYSIS_MILLIS, lines }, "analysis");
}

// An analysis gives way to everything else the engine is asked to do.
export async function stopAnalysis() {
  if (engine.think?.purpose !== "analysis") return true;
  return stopThinking();
}

export async function analysisChanged() {
  analysedVersion = null;
  if (analysing()) return;
  clearAnalysis();
  await stopAnalysis();
}

function clearAnalysis() {
  $("analysis-line").replaceChildren();
  showBestArrow(null);
  showEvaluation(null);
}

// The evaluation bar: White's share from the bottom, as the score after the
// search from White's side, clipped as the review clips it.
function showEvaluation(score) {
  const bar = $("eval-bar");
  bar.hidden = score === null;
  if (score === null) return;
  const share = 50 + (score / REVIEW_CLIP) * 50;
  bar.style.setProperty("--white-share", `${share.toFixed(1)}%`);
  bar.setAttribute("aria-valuenow", String(score));
  const pawns = (Math.abs(score) / 100).toFixed(2);
  bar.setAttribute(
    "aria-valuetext",
    score === 0 ? "level" : `${score > 0 ? "White" : "Black"} better by ${pawns} pawns`,
  );
}

// Each iteration comes line by line, best first: the best line moves the
// bar and the arrow, and a new best line begins the list again.
export function showAnalysisIteration(iteration) {
  const white = whiteScore(iteration.score, sideToMove());
  const number = iteration.line ?? 1;
  if (number === 1) {
    showEvaluation(white);
    showBestArrow(iteration.pv[0] ?? null);
  }
  const sign = white > 0 ? "+" : "";
  const score =
    iteration.mate === null || iteration.mate === undefined
      ? `${sign}${(white / 100).toFixed(2)}`
      : `${white > 0 ? "" : "-"}M${Math.abs(iteration.mate)}`;
  const list = $("analysis-line");
  const items = [...list.children].slice(0, number - 1);
  const item = document.createElement("li");
  item.textContent = `Depth ${iteration.depth}, ${score}: ${lineInNotation(iteration.pv)}`;
  list.replaceChildren(...items, item, ...[...list.children].slice(number));
}

export { ARROW_TYPE_BEST };
