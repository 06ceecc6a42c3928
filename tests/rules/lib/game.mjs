// One game through the xboard loop: a few random opening moves typed in force
// mode, then the engine moves for whichever side is to move. Every "move" line
// is checked for legality and every position for the result line it must get.
import { Chess } from "chess.js";
import { makeRandom } from "./random.mjs";
import { squareIndex, countRepetitions } from "./repetition.mjs";
import { expectedResultLine, isResultLine, isTerminalLine } from "./results.mjs";
import { EngineError } from "./engine.mjs";

// Plies played after chess.js first sees a threefold repetition, so that the
// engine's own repetition announcement (one occurrence later) can be seen too.
const PLIES_AFTER_THREEFOLD = 8;

export function planGame(index, baseSeed) {
  const rng = makeRandom((baseSeed * 7919 + index * 104729) >>> 0);
  return {
    index,
    rng,
    depth: 1 + rng.below(3),
    openingPlies: 2 + rng.below(9),
    // In a third of the games random moves are typed now and then in mid-game,
    // which reaches odd positions, promotions typed in every form, and mates.
    randomMoveChance: rng.chance(1 / 3) ? 0.15 : 0,
  };
}

function moveText(move) {
  return move.from + move.to + (move.promotion ?? "");
}

function positionTags(chess, legal) {
  const tags = [];
  if (chess.inCheck()) tags.push("check");
  if (chess.fen().split(" ")[3] !== "-") tags.push("en-passant");
  if (legal.some((m) => m.promotion)) tags.push("promotion");
  if (legal.some((m) => m.flags.includes("k") || m.flags.includes("q"))) tags.push("castling");
  return tags;
}

export async function playGame(engine, plan, { maxPlies = 300 } = {}) {
  const { rng } = plan;
  const chess = new Chess();
  const record = [];
  const played = [];
  const positions = [];
  const failures = [];
  const occurrences = new Map();
  const stats = {
    engineMoves: 0,
    typedMoves: 0,
    resultLines: 0,
    promotions: 0,
    enPassant: 0,
    castling: 0,
    repetitionLines: 0,
    fiftyLines: 0,
    threefold: false,
    repetitionRuleDifferences: [],
  };
  let fiftyCount = 0;
  let outcome = null;
  let threefoldCountdown = -1;

  const where = () =>
    `game ${plan.index} (sd ${plan.depth}) ply ${played.length}: after "${played.join(" ")}"`;
  const briefly = () =>
    `game ${plan.index} ply ${played.length} after ` +
    `"${played.length > 12 ? "... " : ""}${played.slice(-12).join(" ")}" (FEN ${chess.fen()})`;
  const fail = (kind, message) => failures.push({ kind, message: `${where()}: ${message}` });

  const rememberPosition = (legal) => {
    positions.push({ fen: chess.fen(), tags: positionTags(chess, legal) });
  };

  // Applies a move both sides agree is legal and checks what was printed
  // after it.
  const afterMove = (move, printed) => {
    chess.move({ from: move.from, to: move.to, promotion: move.promotion });
    played.push(moveText(move));
    record.push({ from: squareIndex(move.from), to: squareIndex(move.to) });
    fiftyCount = move.piece === "p" || move.captured ? 0 : fiftyCount + 1;
    if (move.promotion) stats.promotions += 1;
    if (move.flags.includes("e")) stats.enPassant += 1;
    if (move.flags.includes("k") || move.flags.includes("q")) stats.castling += 1;

    const expected = expectedResultLine(chess, record, fiftyCount);
    const want = expected ? [expected] : [];
    const results = printed.filter(isResultLine);
    const others = printed.filter((line) => !isResultLine(line));
    stats.resultLines += results.length;
    if (others.length) fail("output", `unexpected output ${JSON.stringify(others)}`);
    if (JSON.stringify(results) !== JSON.stringify(want)) {
      const terminal = want.some(isTerminalLine) || results.some(isTerminalLine);
      fail(
        terminal ? "mate/stalemate" : "draw line",
        `expected ${JSON.stringify(want)}, engine printed ${JSON.stringify(results)} ` +
          `(FEN ${chess.fen()}, half-move clock ${fiftyCount})`,
      );
    }
    if (results.includes("1/2-1/2 {Draw by repetition}")) stats.repetitionLines += 1;
    if (results.includes("1/2-1/2 {Draw by fifty move rule}")) stats.fiftyLines += 1;

    // The rule of chess counts whole positions; the engine's rule compares
    // squares only. Where the two disagree about "fourth occurrence", note it.
    const key = chess.fen().split(" ").slice(0, 4).join(" ");
    const seen = occurrences.get(key) ?? 0;
    occurrences.set(key, seen + 1);
    const engineRule = countRepetitions(record, fiftyCount) === 3;
    const positionRule = seen === 3;
    if (engineRule !== positionRule) {
      stats.repetitionRuleDifferences.push(
        `${briefly()}: position seen ${seen} times before, engine rule says ` +
          `${engineRule ? "" : "not "}three`,
      );
    }
    if (threefoldCountdown < 0 && chess.isThreefoldRepetition()) {
      stats.threefold = true;
      threefoldCountdown = PLIES_AFTER_THREEFOLD;
    }
  };

  const endOfGame = () => {
    if (chess.isCheckmate()) return "checkmate";
    if (chess.isStalemate()) return "stalemate";
    if (chess.isInsufficientMaterial()) return "insufficient material";
    if (chess.isDrawByFiftyMoves()) return "fifty moves";
    if (threefoldCountdown === 0) return "threefold repetition";
    if (threefoldCountdown > 0) threefoldCountdown -= 1;
    if (played.length >= maxPlies) return "move cap";
    return null;
  };

  const typeRandomMove = async (legal) => {
    const move = rng.pick(legal);
    let text = moveText(move);
    // A queen promotion may be typed without its letter.
    if (move.promotion === "q" && rng.chance(0.5)) text = text.slice(0, 4);
    // After a "go" the engine still plays the side it moved for, which is the
    // side to move again after this move: "force" keeps it from answering.
    const printed = await engine.exchange("force", text);
    const refusals = printed.filter((line) => line.startsWith("Error"));
    if (refusals.length) {
      fail("refused", `engine refused the legal move ${text}: ${JSON.stringify(refusals)}`);
      return false;
    }
    stats.typedMoves += 1;
    afterMove(move, printed);
    return true;
  };

  const engineMove = async (legal) => {
    const printed = await engine.exchange("force", "go");
    const moveAt = printed.findIndex((line) => line.startsWith("move "));
    if (moveAt < 0) {
      fail(
        "no move",
        `engine gave no move (${legal.length} legal moves; printed ` +
          `${JSON.stringify(printed)}; FEN ${chess.fen()})`,
      );
      return false;
    }
    if (moveAt > 0)
      fail(
        "output",
        `unexpected output before the move ${JSON.stringify(printed.slice(0, moveAt))}`,
      );
    const after = printed.slice(moveAt + 1);
    if (after.some((line) => line.startsWith("move "))) {
      fail("output", `more than one move line: ${JSON.stringify(printed)}`);
    }
    const text = printed[moveAt].slice(5);
    if (!/^[a-h][1-8][a-h][1-8][nbrq]?$/.test(text)) {
      fail("illegal move", `malformed move line "${printed[moveAt]}" (FEN ${chess.fen()})`);
      return false;
    }
    const move = legal.find((m) => moveText(m) === text);
    if (!move) {
      const bare = legal.find((m) => m.from + m.to === text.slice(0, 4));
      const why = bare && bare.promotion ? " (a promotion needs its letter)" : "";
      fail("illegal move", `engine played ${text}, not legal in FEN ${chess.fen()}${why}`);
      return false;
    }
    stats.engineMoves += 1;
    afterMove(
      move,
      after.filter((line) => !line.startsWith("move ")),
    );
    return true;
  };

  try {
    if (!engine.greeted) {
      // Whatever the engine prints before its first answer (a banner, a
      // prompt, protocol features) is no part of any game.
      await engine.exchange("xboard");
      engine.greeted = true;
    }
    const greeting = await engine.exchange("new", "force");
    if (greeting.length)
      fail("output", `unexpected output after new/force ${JSON.stringify(greeting)}`);
    for (let i = 0; i < plan.openingPlies && !outcome; ++i) {
      const legal = chess.moves({ verbose: true });
      rememberPosition(legal);
      if (!(await typeRandomMove(legal))) {
        outcome = "aborted";
        break;
      }
      outcome = endOfGame();
    }
    if (!outcome) {
      const printed = await engine.exchange(`sd ${plan.depth}`);
      if (printed.length) fail("output", `unexpected output after sd ${JSON.stringify(printed)}`);
    }
    while (!outcome) {
      const legal = chess.moves({ verbose: true });
      rememberPosition(legal);
      const ok =
        plan.randomMoveChance > 0 && rng.chance(plan.randomMoveChance)
          ? await typeRandomMove(legal)
          : await engineMove(legal);
      if (!ok) {
        outcome = "aborted";
        break;
      }
      outcome = endOfGame();
    }
    if (outcome === "checkmate" || outcome === "stalemate") {
      rememberPosition(chess.moves({ verbose: true }));
      // With no legal move the engine must stay silent when told to play.
      const printed = await engine.exchange("go");
      if (printed.length)
        fail("no move", `engine answered "go" in a finished game with ${JSON.stringify(printed)}`);
    }
  } catch (error) {
    if (!(error instanceof EngineError)) throw error;
    fail("engine", error.message);
    outcome = "engine failure";
  }
  return {
    index: plan.index,
    depth: plan.depth,
    outcome,
    plies: played.length,
    failures,
    stats,
    positions,
  };
}
