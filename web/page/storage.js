// The game kept across a reload and shared by the page's tabs, in the
// browser's local storage.
import { orientation } from "./board.js";
import { clock, epochOffset, resetClock, settleClock } from "./clock.js";
import { engine, stopThinking } from "./engine.js";
import { game, setGame } from "./game.js";
import { engineTurn } from "./play.js";
import { restoreSettings, SETTINGS } from "./settings.js";
import { $, inTurn, showNote } from "./ui.js";
import { render } from "./view.js";

const STORAGE_KEY = "quorvex-page";

// What this tab last wrote or read: it writes only what changed, so that a
// tab that merely redraws never overwrites the game another tab goes on with.
let lastStored = null;

// The game part of what is kept: two tabs showing the same game differ in
// their settings and board side only.
const storedGame = (saved) =>
  JSON.stringify([saved?.fen, saved?.moves, saved?.ended ?? null, saved?.clock ?? null]);

export function save() {
  if (!engine.ready || game.board === "") return;
  const text = JSON.stringify({
    fen: game.fen,
    moves: game.moves,
    movers: game.movers,
    names: game.names,
    tags: game.tags,
    ended: game.ended,
    settings: Object.fromEntries(SETTINGS.map((id) => [id, $(id).value])),
    sound: $("sound").checked,
    randomColour: $("random-colour").checked,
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
export let following = false;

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
    showNote(
      "This game went on in another tab of the page; it is shown here as it stands.",
      game.version,
    );
    render();
  }
});

export function storageChanged(event) {
  if (event.key === STORAGE_KEY && typeof event.newValue === "string")
    followOtherTab(event.newValue);
}

// A player acting in a tab that follows another makes it play again.
export function playerActs() {
  if (!following) return;
  following = false;
  engineTurn();
}

export function loadSaved() {
  try {
    const saved = JSON.parse(localStorage.getItem(STORAGE_KEY) ?? "null");
    return saved && typeof saved === "object" && Array.isArray(saved.moves) ? saved : null;
  } catch {
    return null;
  }
}

export async function restoreGame(saved) {
  const moves = saved.moves.filter((m) => typeof m === "string");
  const movers = moves.map((_, i) =>
    ["Quorvex", "Player"].includes(saved.movers?.[i]) ? saved.movers[i] : null,
  );
  if (!(await setGame(typeof saved.fen === "string" ? saved.fen : "", moves, movers))) return false;
  game.names = saved.names && typeof saved.names === "object" ? saved.names : null;
  game.tags = saved.tags && typeof saved.tags === "object" ? saved.tags : null;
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
