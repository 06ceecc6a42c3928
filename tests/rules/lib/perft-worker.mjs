// chess.js perft in a worker thread, so that several positions are counted at
// once while the main thread waits for the engine's tool.
import { parentPort } from "node:worker_threads";
import { Chess } from "chess.js";

parentPort.on("message", ({ id, fen, depth, divide }) => {
  try {
    const chess = new Chess(fen);
    if (!divide) {
      parentPort.postMessage({ id, count: chess.perft(depth) });
      return;
    }
    const counts = {};
    for (const move of chess.moves({ verbose: true })) {
      chess.move(move);
      counts[move.from + move.to + (move.promotion ?? "")] = depth > 1 ? chess.perft(depth - 1) : 1;
      chess.undo();
    }
    parentPort.postMessage({ id, counts });
  } catch (error) {
    parentPort.postMessage({ id, error: String(error.message ?? error) });
  }
});
