// What every part of the page shares: its elements by id, the alert and the
// note, and the queue that runs the player's actions one at a time.
export const $ = (id) => document.getElementById(id);

// The player's actions run one after another, each to its end, so that one
// never acts on a game that another is still changing. A think is not waited
// for: the actions that need it stopped stop it.
export let actions = Promise.resolve();

export function inTurn(action) {
  return (...args) => {
    actions = actions.then(() => action(...args)).catch((error) => showAlert(String(error)));
    return actions;
  };
}

export const colourName = (side) => (side === "w" ? "White" : "Black");

// A note says something of the game as it stands: it goes when the game
// changes, and when an alert says something else.
let noteVersion = null;

export function showAlert(text) {
  $("note").textContent = "";
  const alert = $("alert");
  alert.textContent = text;
  alert.hidden = false;
}

export function clearAlert() {
  $("alert").hidden = true;
  $("alert").textContent = "";
}

export function showNote(text, version) {
  $("note").textContent = text;
  noteVersion = version;
}

// The note is cleared once the game is no longer the one it spoke of.
export function clearStaleNote(version) {
  if (noteVersion !== null && noteVersion !== version) {
    $("note").textContent = "";
    noteVersion = null;
  }
}
