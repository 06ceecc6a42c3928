// The clocks: the time control chosen, who is charged for what, the flag's
// fall, and their drawing.
import { COLOR } from "cm-chessboard/src/Chessboard.js";
import { orientation } from "./board.js";
import { engine, stopThinking } from "./engine.js";
import { game, gameOver, record, sideAfter, sideToMove } from "./game.js";
import { playerName } from "./pgn.js";
import { engineToMove } from "./settings.js";
import { playSound } from "./sound.js";
import { $, colourName, inTurn } from "./ui.js";
import { render } from "./view.js";

// The clocks in milliseconds, or null for a game without them. running is the
// side whose clock runs since `since` (performance.now()); gains[ply] is the
// increment given for that ply's move, taken away again when it is taken back.
export let clock = null;

// performance.now() plus this is the time of day, by which a saved clock's
// running start outlives a reload.
export const epochOffset = Date.now() - performance.now();

// The time control chosen, in milliseconds, or null for none.
export function timeControl() {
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

export function resetClock() {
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
export function settleClock(now) {
  if (!clock) return;
  if (clock.running) clock[clock.running] -= now - clock.since;
  clock.running = clockShouldRun() ? sideToMove() : null;
  clock.since = now;
}

// Charges the running side and stops both clocks, before the position changes.
export function pauseClock(now) {
  if (!clock) return;
  if (clock.running) clock[clock.running] -= now - clock.since;
  clock.running = null;
  clock.since = now;
}

// The plies from count on leave the game: so do their increments.
export function takeBackGains(count) {
  if (!clock) return;
  clock.gains.slice(count).forEach((gain, ply) => {
    if (gain) clock[sideAfter(count + ply)] -= gain;
  });
  clock.gains.length = Math.min(clock.gains.length, count);
}

export function clockLeft(side, now) {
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

export function tick() {
  if (!clock) return;
  const now = performance.now();
  for (const side of ["w", "b"]) {
    const element = document.querySelector(`.clock[data-side="${side}"] .clock-time`);
    element.textContent = clockText(clockLeft(side, now));
  }
  // Ten seconds left on the player's clock is said once, by a sound.
  const player = clock.running;
  if (player && !clock.warned?.[player] && clockLeft(player, now) < 10000 && !engineToMove()) {
    clock.warned = { ...clock.warned, [player]: true };
    playSound("low-time");
  }
  if (clock.running && clockLeft(clock.running, now) <= 0 && !flagging) {
    flagging = true;
    flagFall(clock.running).finally(() => (flagging = false));
  }
}

export function renderClocks() {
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
