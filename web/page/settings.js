// The settings the player chooses: who Quorvex plays, its level and
// strength, and which of them the page keeps.
import { sideToMove } from "./game.js";
import { $ } from "./ui.js";

export function engineSide() {
  return $("engine-side").value;
}

export function engineToMove() {
  const side = engineSide();
  return side === "both" || side === sideToMove();
}

// A level kept from an earlier visit, chosen once the levels are listed.
let savedLevel = null;

// The level choice, filled from the engine's own list of levels with their
// measured ratings; the last is full strength, which the page asks for as 0.
export function fillLevels(levels) {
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
  const rating = document.createElement("option");
  rating.value = "rating";
  rating.textContent = "A rating of my choice";
  select.append(rating);
  select.value = savedLevel ?? chosen;
  if (select.selectedIndex < 0) select.value = chosen;
  savedLevel = null;
  showLevelElo();
}

export function strengthRequest() {
  const [kind, value] = $("strength").value.split(":");
  return kind === "time"
    ? { depth: 0, millis: Number(value) }
    : { depth: Number(value), millis: 0 };
}

export const SETTINGS = [
  "engine-side",
  "level",
  "strength",
  "time-control",
  "custom-minutes",
  "custom-increment",
  "theme",
  "board-colours",
  "analysis-lines",
  "level-elo",
];

// The rating Quorvex's moves are played at, 0 for full strength: a named
// level's, or the number chosen on the slider.
export function levelElo() {
  const value = $("level").value;
  return value === "rating" ? Number($("level-elo").value) : Number(value);
}

export function showLevelElo() {
  $("level-rating").hidden = $("level").value !== "rating";
  $("level-elo-text").textContent = `about ${$("level-elo").value}`;
}

// The page's theme and the board's colours, as chosen: a theme of "system"
// follows the system's light or dark choice, also when it changes.
const systemDark = matchMedia("(prefers-color-scheme: dark)");
let looksBoard = null;
systemDark.addEventListener("change", () => applyLooks(looksBoard));

export function applyLooks(board) {
  looksBoard = board;
  const theme = $("theme").value;
  const dark = theme === "dark" || (theme === "system" && systemDark.matches);
  document.documentElement.dataset.theme = dark ? "dark" : "light";
  const colours = $("board-colours").value;
  if (board && board.props.style.cssClass !== colours) {
    board.props.style.cssClass = colours;
    board.view.svg.setAttribute(
      "class",
      `cm-chessboard border-type-${board.props.style.borderType} ${colours}`,
    );
  }
}

export function restoreSettings(saved) {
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
  $("random-colour").checked = saved.randomColour === true;
}
