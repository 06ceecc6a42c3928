// The engine's worker. The build appends this to the WebAssembly module's
// loader (which defines createQuorvexEngine, with the module embedded), and
// the page starts the whole as a worker from a Blob URL, which Chromium allows
// for a page opened from disk as well as from a server.
//
// Requests from the page, answered in order, one at a time:
//   {type: "setGame", fen, moves}   -> "game"   (fen "" is the initial position)
//   {type: "play", move}            -> "game"
//   {type: "think", depth, millis, level, seed}
//                                   -> "iteration"..., then "bestmove"
//                                      (millis above 0 bounds it by time;
//                                      level, a rating of "ready"'s levels,
//                                      plays at that level, 0 at full
//                                      strength; seed seeds its draws)
//   {type: "think", millis, lines}   -> the same for an analysis: lines
//                                      lines (1 to 5) at full strength, each
//                                      "iteration" numbered by its line
//   {type: "think", remaining, increment, level, seed}
//                                   -> the same, bounded by the share of a
//                                      clock quorvex-uci would spend
//   {type: "bench", depth}          -> "bench"
// Unasked: "ready" once the engine has started, with levels (the playing
// levels, weakest first, each {name, elo}; the last is full strength), or
// "failed" if it cannot.
//
// "game" carries ok (0 when refused, with message; the previous game then
// stands), board (placement and side to move), legal (coordinate moves) and
// result (the engine's result line, or ""). "iteration" carries depth, score,
// mate (the distance to mate in moves as the engine counts it, null when the
// score is none), millis, nodes, pv and line (1, or an analysis's line number).
//
// A think cannot be interrupted from inside: the search runs synchronously
// here. The page stops one by terminating this worker and starting another.
"use strict";

let engine = null;
let printed = [];

// Everything the engine prints comes through here, a line at a time.
function printLine(line) {
  printed.push(line);
}

function takePrinted() {
  const lines = printed;
  printed = [];
  return lines;
}

function gameReply(ok, message) {
  return {
    type: "game",
    ok,
    message,
    board: engine.ccall("webBoard", "string", [], []),
    legal: engine
      .ccall("webLegalMoves", "string", [], [])
      .split(" ")
      .filter((m) => m !== ""),
    result: engine.ccall("webGameEnd", "string", [], []),
  };
}

function setGame(fen, moves) {
  const ok = engine.ccall("webSetGame", "number", ["string", "string"], [fen, moves]);
  return gameReply(ok, ok ? "" : engine.ccall("webMessage", "string", [], []));
}

function play(move) {
  const ok = engine.ccall("webPlayMove", "number", ["string"], [move]);
  return gameReply(ok, ok ? "" : engine.ccall("webMessage", "string", [], []));
}

let onIteration = null;

// Called by the engine for each completed iteration, from inside the think.
function iterationCompleted(depth, score, millis, nodes, line, mate, multiPv) {
  if (onIteration)
    onIteration({
      depth,
      score,
      mate,
      millis,
      nodes,
      pv: line === "" ? [] : line.split(" "),
      line: multiPv,
    });
}

function levels() {
  return engine
    .ccall("webLevels", "string", [], [])
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => {
      const [name, elo] = line.split(" ");
      return { name, elo: Number(elo) };
    });
}

// A think by webThink, or an analysis's lines by webAnalyse (lines above 0).
function think(depth, millis, level, seed, lines = 0) {
  let last = null;
  onIteration = (iteration) => {
    if (iteration.line === 1) last = iteration;
    postMessage({ type: "iteration", ...iteration });
  };
  let move;
  try {
    move =
      lines > 0
        ? engine.ccall("webAnalyse", "string", ["number", "number"], [millis, lines])
        : engine.ccall(
            "webThink",
            "string",
            ["number", "number", "number", "number"],
            [depth, millis, level, seed],
          );
  } finally {
    onIteration = null;
  }
  return {
    type: "bestmove",
    move,
    nodes: last ? last.nodes : 0,
    millis: last ? last.millis : 0,
    score: last ? last.score : null,
  };
}

function bench(depth) {
  takePrinted();
  engine.ccall("webBench", "number", ["number"], [depth]);
  return { type: "bench", lines: takePrinted() };
}

function handle(request) {
  switch (request.type) {
    case "setGame":
      return setGame(String(request.fen), String(request.moves));
    case "play":
      return play(String(request.move));
    case "think":
      if (typeof request.remaining === "number")
        return think(
          0,
          engine.ccall(
            "webClockShare",
            "number",
            ["number", "number"],
            [Math.max(request.remaining | 0, 1), request.increment | 0],
          ),
          request.level | 0,
          request.seed | 0,
        );
      return think(
        request.depth | 0,
        request.millis | 0,
        request.level | 0,
        request.seed | 0,
        request.lines | 0,
      );
    case "bench":
      return bench(request.depth | 0);
    default:
      return { type: "error", message: `unknown request ${request.type}` };
  }
}

self.onmessage = (event) => {
  try {
    postMessage(handle(event.data));
  } catch (error) {
    postMessage({ type: "error", message: String(error && error.message ? error.message : error) });
  }
};

function fail(message) {
  postMessage({ type: "failed", message });
}

if (typeof WebAssembly !== "object") {
  fail("this browser has no WebAssembly");
} else {
  createQuorvexEngine({
    print: printLine,
    printErr: printLine,
    onIteration: iterationCompleted,
  }).then(
    (module) => {
      engine = module;
      const ok = engine.ccall("webSetGame", "number", ["string", "string"], ["", ""]);
      if (ok) postMessage({ type: "ready", levels: levels() });
      else fail("the engine could not set up the initial position");
    },
    (error) =>
      fail(`the engine could not start: ${error && error.message ? error.message : error}`),
  );
}
