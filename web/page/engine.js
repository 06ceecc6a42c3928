// The engine's worker: starting it, its requests and replies in order, and
// its thinks, which are stopped by ending the worker.
import { game, takeEngineReply } from "./game.js";
import { fillLevels, levelElo } from "./settings.js";
import { showAlert } from "./ui.js";
import { clearThinking, render, showIteration } from "./view.js";

// A worker that has not said it is ready by then is taken to have failed.
const STARTUP_MILLIS = 20000;

export const engine = {
  worker: null,
  generation: 0,
  ready: false,
  failed: false,
  replies: [], // one handler per request, in the order they were sent
  think: null, // the think running: {iterations, version, purpose}
};

let workerUrl = null;

function fail(text) {
  engine.failed = true;
  engine.ready = false;
  engine.think = null;
  if (engine.worker) engine.worker.terminate();
  engine.worker = null;
  for (const handler of engine.replies.splice(0)) handler({ type: "failed" });
  showAlert(text);
  render();
}

// Starts a worker and waits until the engine in it is ready; false if it
// cannot start, with the reason on the page.
export function startEngine() {
  const generation = ++engine.generation;
  engine.ready = false;
  engine.replies = [];
  if (typeof WebAssembly !== "object") {
    fail("This browser has no WebAssembly, so the engine cannot run here.");
    return Promise.resolve(false);
  }
  if (typeof Worker !== "function") {
    fail("This browser cannot run a Web Worker, so the engine cannot run here.");
    return Promise.resolve(false);
  }
  if (typeof self.quorvexWorkerSource !== "string") {
    fail("The engine's script (engine-worker.js) did not load, so the engine cannot run.");
    return Promise.resolve(false);
  }
  return new Promise((resolve) => {
    let worker;
    try {
      workerUrl ??= URL.createObjectURL(
        new Blob([self.quorvexWorkerSource], { type: "text/javascript" }),
      );
      worker = new Worker(workerUrl);
    } catch (error) {
      fail(`The engine's worker could not start: ${error.message}`);
      resolve(false);
      return;
    }
    engine.worker = worker;
    const current = () => generation === engine.generation && !engine.failed;
    const timer = setTimeout(() => {
      if (!current() || engine.ready) return;
      fail("The engine did not start: its worker gave no sign of life.");
      resolve(false);
    }, STARTUP_MILLIS);
    worker.onmessage = (event) => {
      if (!current()) return;
      const data = event.data;
      if (data.type === "ready") {
        clearTimeout(timer);
        fillLevels(data.levels);
        engine.ready = true;
        engine.readyAt ??= performance.now();
        resolve(true);
      } else if (data.type === "failed") {
        clearTimeout(timer);
        fail(`The engine could not start: ${data.message}`);
        resolve(false);
      } else if (data.type === "iteration") {
        showIteration(data);
      } else {
        if (data.type === "error") showAlert(`The engine failed: ${data.message}`);
        const handler = engine.replies.shift();
        if (handler) handler(data);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (!current()) return;
      clearTimeout(timer);
      fail(`The engine's worker failed: ${event.message || "its script could not run"}`);
      resolve(false);
    };
  });
}

export function ask(message) {
  if (!engine.ready) return Promise.resolve({ type: "failed" });
  return new Promise((resolve) => {
    engine.replies.push(resolve);
    engine.worker.postMessage(message);
  });
}

// The search cannot be interrupted inside the worker, so a think is stopped
// by ending the worker and starting a fresh one on the same game.
export async function stopThinking() {
  if (!engine.think) return true;
  engine.think = null;
  engine.worker.terminate();
  if (!(await startEngine())) return false;
  const reply = await ask({ type: "setGame", fen: game.fen, moves: game.moves.join(" ") });
  if (reply.type === "game" && reply.ok) takeEngineReply(reply);
  return reply.type === "game" && reply.ok === 1;
}

// One think of the engine on the position it holds: the reply, or
// {type: "stale"} when the game changed meanwhile (a setup sent while a move
// was on its way), or null when it was stopped.
export async function runThink(request, purpose) {
  const think = { iterations: [], version: game.version, purpose };
  engine.think = think;
  if (purpose === "move" || purpose === "analysis") clearThinking();
  render();
  // Only the engine's own moves are played at the chosen level; hints, draw
  // offers and the review are judged at full strength.
  const level = purpose === "move" ? { level: levelElo(), seed: game.seed } : {};
  const reply = await ask({ type: "think", ...request, ...level });
  if (engine.think !== think) return null;
  engine.think = null;
  if (reply.type !== "bestmove") return null;
  return think.version === game.version ? reply : { type: "stale" };
}

// Loads engine-worker.js, which holds the worker's source as a string, as a
// classic script: a page opened from disk may load one, but not fetch a file.
export function loadEngineScript() {
  if (typeof self.quorvexWorkerSource === "string") return Promise.resolve();
  return new Promise((done) => {
    const script = document.createElement("script");
    script.src = "engine-worker.js";
    script.onload = script.onerror = () => done();
    document.body.appendChild(script);
  });
}
