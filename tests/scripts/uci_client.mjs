// quorvex-uci driven by a real UCI client, node-uci, the way analysis boards
// and bots drive an engine: the options a bot's default configuration sets,
// a MultiPV 3 analysis of five positions, searchmoves, go mate, and a
// pondering game in which the predicted reply is played (ponderhit) or not
// (stop). Every move is judged by chess.js; every go must get exactly one
// bestmove. Prints what it measured; exits 1 on the first fault.
//
// Usage: node uci_client.mjs PATH_TO_QUORVEX_UCI
import nodeUci from "node-uci";
import { Chess } from "chess.js";

const { Engine } = nodeUci;
const enginePath = process.argv[2];

function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exit(1);
}

function check(condition, message) {
  if (!condition) fail(message);
}

// The position after the moves, as chess.js has it; null when one is illegal.
function positionAfter(fen, moves) {
  const game = fen === "startpos" ? new Chess() : new Chess(fen);
  for (const move of moves) {
    try {
      game.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
    } catch {
      return null;
    }
  }
  return game;
}

function isLegal(fen, moves, move) {
  return positionAfter(fen, [...moves, move]) !== null;
}

const engine = new Engine(enginePath);
await engine.init();

// Every bestmove the program sends, counted from its own output.
let bestmoves = 0;
let gos = 0;
engine.proc.stdout.on("data", (chunk) => {
  for (const line of chunk.toString().split(/\r?\n/)) {
    if (line.startsWith("bestmove ")) bestmoves += 1;
  }
});
async function go(options) {
  gos += 1;
  return engine.go(options);
}

check(/^Quorvex \S+$/.test(engine.id.name), `id name: ${engine.id.name}`);
for (const name of [
  "MultiPV",
  "Ponder",
  "Threads",
  "Hash",
  "Move Overhead",
  "Clear Hash",
  "UCI_AnalyseMode",
]) {
  check(engine.options.has(name), `the option ${name} is not announced`);
}

// A bot's defaults.
await engine.setoption("Threads", 2);
await engine.setoption("Hash", 256);
await engine.setoption("Move Overhead", 100);
await engine.setoption("Ponder", "true");
await engine.isready();

// --- MultiPV 3 ---------------------------------------------------------------
const analysed = [
  "startpos",
  "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
  "r1bqk2r/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R w KQkq - 2 7",
  "8/5pk1/6p1/8/3R4/6P1/5PK1/r7 w - - 0 40",
  "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
];
await engine.setoption("MultiPV", 3);
for (const fen of analysed) {
  await engine.position(fen);
  const result = await go({ depth: 5 });
  // The lines of the deepest iteration: a mate found ends the think early.
  const lines = result.info.filter((info) => info.pv && info.multipv);
  const deepest = Math.max(...lines.map((info) => info.depth));
  const last = new Map(
    lines.filter((info) => info.depth === deepest).map((info) => [info.multipv, info]),
  );
  check(last.size === 3, `${fen}: ${last.size} lines at depth ${deepest}`);
  const firsts = new Set();
  for (const [, info] of last) {
    const move = info.pv.split(" ")[0];
    check(isLegal(fen, [], move), `${fen}: line ${info.multipv} begins with ${move}`);
    firsts.add(move);
  }
  check(firsts.size === last.size, `${fen}: two lines begin with the same move`);
  check(result.bestmove === last.get(1).pv.split(" ")[0], `${fen}: bestmove is not line 1's`);
}
await engine.setoption("MultiPV", 1);

// --- searchmoves and mate ------------------------------------------------------
await engine.position("startpos");
let result = await go({ depth: 5, searchmoves: ["a2a3", "h2h3"] });
check(["a2a3", "h2h3"].includes(result.bestmove), `searchmoves gave ${result.bestmove}`);

await engine.position("7k/8/8/8/8/8/R7/1R4K1 w - - 0 1");
result = await go({ mate: 2 });
const scored = result.info.filter((info) => info.score);
const mate = scored[scored.length - 1].score;
check(mate.unit === "mate" && mate.value === 2, `go mate 2 scored ${JSON.stringify(mate)}`);
check(result.bestmove === "a2a7", `go mate 2 played ${result.bestmove}`);

// --- A pondering game ------------------------------------------------------------
// The engine plays White on a clock; Black answers with the predicted reply
// on even moves (ponderhit) and with another legal move on odd ones (stop).
const moves = [];
const clock = { wtime: 10000, btime: 10000, winc: 100, binc: 100 };
const hitTimes = [];
const stopTimes = [];
await engine.ucinewgame();
await engine.position("startpos", moves);
result = await go(clock);
for (let turn = 0; turn < 8; turn += 1) {
  check(isLegal("startpos", moves, result.bestmove), `move ${result.bestmove} is not legal`);
  moves.push(result.bestmove);
  const game = positionAfter("startpos", moves);
  if (game.isGameOver()) break;
  check(result.ponder, `bestmove ${result.bestmove} names no reply to ponder on`);
  check(isLegal("startpos", moves, result.ponder), `ponder move ${result.ponder} is not legal`);
  await engine.position("startpos", [...moves, result.ponder]);
  gos += 1;
  const pondering = engine.go({ ponder: true, ...clock });
  await new Promise((resolve) => setTimeout(resolve, 300));
  if (turn % 2 === 0) {
    moves.push(result.ponder);
    const hit = Date.now();
    await engine.ponderhit();
    result = await pondering;
    hitTimes.push(Date.now() - hit);
  } else {
    const stop = Date.now();
    engine.write("stop");
    const stopped = await pondering;
    stopTimes.push(Date.now() - stop);
    check(
      isLegal("startpos", [...moves, result.ponder], stopped.bestmove),
      `the stopped ponder think gave ${stopped.bestmove}`,
    );
    const other = game.moves({ verbose: true }).find((m) => m.lan !== result.ponder);
    moves.push(other.lan);
    await engine.position("startpos", moves);
    result = await go(clock);
  }
}
await engine.isready();
check(bestmoves === gos, `${gos} go commands got ${bestmoves} bestmove lines`);
console.log(`ponderhit to bestmove (ms): ${hitTimes.join(" ")}`);
console.log(`stop to bestmove (ms): ${stopTimes.join(" ")}`);
await engine.quit();
console.log("uci client: all checks passed");
