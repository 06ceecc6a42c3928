// The review of a finished game: every position looked at by the engine,
// drawn as a graph of the evaluation with the mistakes listed.
import { stopAnalysis } from "./analysis.js";
import { Chess } from "chess.js";
import { ask, engine, runThink } from "./engine.js";
import {
  game,
  gameOver,
  moveLabel,
  record,
  sanAt,
  shownPly,
  sideAfter,
  takeEngineReply,
} from "./game.js";
import { REVIEW_CLIP, reviewMarks, whiteScore } from "./marks.js";
import { $ } from "./ui.js";
import { render } from "./view.js";

// The depth of the review, as of the draw test.
const REVIEW_DEPTH = 5;

// Every position of the finished game looked at to one depth: the score
// after each move from White's side, the engine's move in each position, and
// the moves that lost most marked.
export async function reviewGame() {
  if (!(await stopAnalysis())) return;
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

// The review's graph: the score after every move from White's side, clipped
// at REVIEW_CLIP either way, drawn as plain SVG; a click goes to that move.
export function renderReview() {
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
