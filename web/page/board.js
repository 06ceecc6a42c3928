// The board and the player's input on it: cm-chessboard with its markers,
// the promotion chooser and keyboard input, moves by drag, click and typing,
// premoves, the board's side, and stepping through the moves played.
import { Chess } from "chess.js";
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from "cm-chessboard/src/Chessboard.js";
import { Accessibility } from "cm-chessboard/src/extensions/accessibility/Accessibility.js";
import { Arrows } from "cm-chessboard/src/extensions/arrows/Arrows.js";
import { Markers } from "cm-chessboard/src/extensions/markers/Markers.js";
import { RightClickAnnotator } from "cm-chessboard/src/extensions/right-click-annotator/RightClickAnnotator.js";
import {
  PROMOTION_DIALOG_RESULT_TYPE,
  PromotionDialog,
} from "cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js";
import { engine } from "./engine.js";
import { game, gameOver, moveLabel, record, shownPly, sideToMove, toChessJsMove } from "./game.js";
import { playerMayMove, playerMove } from "./play.js";
import { engineSide } from "./settings.js";
import { $, clearAlert, showAlert, showNote } from "./ui.js";
import { render } from "./view.js";

const COORDINATE_MOVE = /^[a-h][1-8][a-h][1-8][qrbn]?$/;

// The board's own markers, coloured in style.css with the contrast the page
// promises against both square colours.
const LAST_MOVE = { class: "marker-last-move", slice: "markerSquare" };

const LEGAL_DOT = { class: "marker-legal", slice: "markerDot" };

const CHECK = { class: "marker-check", slice: "markerCircle" };

const HINT = { class: "marker-hint", slice: "markerFrame" };

const PREMOVE = { class: "marker-premove", slice: "markerSquare" };

export let board = null;

let selectedFrom = null;

export let promotion = null; // the chooser open: {version}

let hint = null; // {move, version}

export function showHintMarker(move) {
  hint = { move, version: game.version };
}

// A move made during Quorvex's think, played as soon as it is legal: from, to
// and a promotion letter (a queen unless typed otherwise).
export let premove = null;

// The player's turn has come: the premove is played if the rules allow it
// now, and dropped with a word if not.
export function playPremove() {
  const wanted = premove;
  premove = null;
  const move =
    game.legal.find((m) => m === wanted) ??
    game.legal.find((m) => m.length === 5 && m.startsWith(wanted.slice(0, 4)) && m[4] === "q");
  if (move && playerMayMove()) playerMove(move);
  else {
    showNote(`Premove ${wanted} dropped: it is not a move here.`, game.version);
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

export function dropPremove() {
  premove = null;
}

function cancelPremove() {
  if (!premove) return;
  premove = null;
  renderMarkers();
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

// The board shows the position of the ply shown, with its markers.
export function renderBoard() {
  if (!board || game.board === "") return;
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

function closePromotion() {
  promotion = null;
  const dialog = board.getExtension(PromotionDialog);
  if (dialog && board.isPromotionDialogShown()) dialog.setDisplayState("hidden");
}

// The king taken onto its own rook castles on that side, as GUIs allow: the
// king's square two files towards the rook.
function castlingTarget(from, to) {
  const king = board.getPiece(from);
  const rook = board.getPiece(to);
  if (!king || king[1] !== "k" || rook !== `${king[0]}r` || from[1] !== to[1]) return to;
  const target = `${to[0] > from[0] ? "g" : "c"}${from[1]}`;
  return game.legal.includes(from + target) ? target : to;
}

// Plays a move given as from, to and the promotion letter, if the engine lists
// it; a pawn move to the last rank without a letter opens the chooser, which
// belongs to this position only.
function offerMove(from, to, letter) {
  to = castlingTarget(from, to);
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
      if (game.view !== null) {
        showNote("An earlier move is shown: go to the last move (End) to play on.", game.version);
        return false;
      }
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
// A move in standard notation as coordinates, or null. A pawn's move to the
// last rank without its piece ("b8", "exd8") is read without one, so that the
// chooser opens as for "b7b8".
function standardMove(fen, text) {
  for (const candidate of [text, `${text}=Q`]) {
    try {
      const found = new Chess(fen).move(candidate);
      return candidate === text
        ? found.from + found.to + (found.promotion ?? "")
        : found.from + found.to;
    } catch {
      // not this reading
    }
  }
  return null;
}

export function typedMove(event) {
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
    move = fen ? standardMove(fen, text) : null;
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

export function goToPly(ply) {
  const last = game.moves.length;
  const target = Math.max(0, Math.min(last, ply));
  const before = shownPly();
  game.view = target === last ? null : target;
  selectedFrom = null;
  render();
  // Stepping through the game says where it is to a screen reader.
  if (target !== before) {
    const { san } = record();
    $("announce").textContent =
      target === 0 ? "The starting position." : `After ${moveLabel(target - 1, san[target - 1])}.`;
  }
}

// The arrow keys step through the game wherever they do not belong to a
// control or the board.
export function navigationKey(event) {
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
export let orientation = COLOR.white;

export function setOrientation(side) {
  if (orientation === side) return;
  orientation = side;
  board.setOrientation(side, true);
}

// Quorvex's best move in an analysis, an arrow of its own colour.
export const ARROW_TYPE_BEST = { class: "arrow-best" };

export function showBestArrow(move) {
  if (!board) return;
  board.removeArrows(ARROW_TYPE_BEST);
  if (move) board.addArrow(ARROW_TYPE_BEST, move.slice(0, 2), move.slice(2, 4));
}

// The board, drawn at once with the kept game's position (chess.js follows
// it) while the engine starts, turned as it was, with its input.
export function createBoard(saved) {
  if (saved?.orientation === COLOR.black) orientation = COLOR.black;
  board = new Chessboard($("board"), {
    position: firstPlacement(saved),
    orientation,
    assetsUrl: "./",
    style: { borderType: "frame", animationDuration: 150, pieces: { file: "pieces/standard.svg" } },
    extensions: [
      { class: Markers, props: { sprite: "markers.svg" } },
      // Arrows and circles drawn with the right button, as players mark a
      // board; their arrows' sprite is in the page as the markers' is.
      { class: Arrows, props: { sprite: "arrows.svg" } },
      { class: RightClickAnnotator },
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
  // The board keeps its chooser's group, with the role of a dialog, while
  // the chooser is closed: empty, it is hidden from screen readers.
  const chooser = board.view.svg.querySelector(".promotion-dialog-group");
  if (chooser) {
    const hideWhenEmpty = () =>
      chooser.firstChild
        ? chooser.removeAttribute("aria-hidden")
        : chooser.setAttribute("aria-hidden", "true");
    new MutationObserver(hideWhenEmpty).observe(chooser, { childList: true });
    hideWhenEmpty();
  }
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
      // A left click clears the arrows and circles drawn, as on other boards.
      if (event.button === 0) board.setAnnotations({});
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
