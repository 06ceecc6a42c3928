// Leaf counts of the engine's generator (through its tool) against chess.js,
// and, when they differ, a walk down the tree to the position where the two
// move lists part.
import { Worker } from "node:worker_threads";
import { execFile } from "node:child_process";
import { Chess } from "chess.js";

export class ChessJsPool {
  constructor(size) {
    this.workers = [];
    this.idle = [];
    this.queue = [];
    this.pending = new Map();
    this.nextId = 0;
    for (let i = 0; i < size; ++i) {
      const worker = new Worker(new URL("./perft-worker.mjs", import.meta.url));
      worker.on("message", (reply) => {
        const { resolve, reject } = this.pending.get(reply.id);
        this.pending.delete(reply.id);
        this.idle.push(worker);
        this.pump();
        if (reply.error) reject(new Error(reply.error));
        else resolve(reply);
      });
      this.workers.push(worker);
      this.idle.push(worker);
    }
  }

  run(job) {
    return new Promise((resolve, reject) => {
      this.queue.push({ job, resolve, reject });
      this.pump();
    });
  }

  pump() {
    while (this.idle.length && this.queue.length) {
      const worker = this.idle.pop();
      const { job, resolve, reject } = this.queue.shift();
      const id = this.nextId++;
      this.pending.set(id, { resolve, reject });
      worker.postMessage({ id, ...job });
    }
  }

  async perft(fen, depth) {
    return (await this.run({ fen, depth, divide: false })).count;
  }

  async divide(fen, depth) {
    return new Map(Object.entries((await this.run({ fen, depth, divide: true })).counts));
  }

  close() {
    for (const worker of this.workers) worker.terminate();
  }
}

// Limits how many tool processes run at once.
export class Limiter {
  constructor(size) {
    this.size = size;
    this.running = 0;
    this.waiting = [];
  }

  async run(task) {
    while (this.running >= this.size) await new Promise((resolve) => this.waiting.push(resolve));
    this.running += 1;
    try {
      return await task();
    } finally {
      this.running -= 1;
      const next = this.waiting.shift();
      if (next) next();
    }
  }
}

function runTool(tools, args) {
  return new Promise((resolve, reject) => {
    execFile(tools, args, { timeout: 120000, maxBuffer: 1 << 20 }, (error, stdout, stderr) => {
      if (error)
        reject(
          new Error(`quorvex-tools ${args.join(" ")}: ${error.message.trim()} ${stderr.trim()}`),
        );
      else resolve(stdout);
    });
  });
}

export async function toolPerft(tools, fen, depth) {
  const stdout = await runTool(tools, ["perft", String(depth), fen]);
  const first = stdout.split("\n")[0].trim();
  if (!/^\d+$/.test(first)) throw new Error(`quorvex-tools perft printed "${first}" for ${fen}`);
  return Number(first);
}

export async function toolDivide(tools, fen, depth) {
  const stdout = await runTool(tools, ["divide", String(depth), fen]);
  const counts = new Map();
  for (const line of stdout.split("\n")) {
    const match = /^([a-h][1-8][a-h][1-8][nbrq]?)\s+(\d+)$/.exec(line.trim());
    if (match) counts.set(match[1], Number(match[2]));
  }
  return counts;
}

// Follows the first root move whose counts differ until a position is found
// where the two sides list different moves. Returns the path and that
// position's differences.
export async function locateDifference(tools, pool, fen, depth) {
  const path = [];
  let here = fen;
  for (let d = depth; d >= 1; --d) {
    const [mine, theirs] = await Promise.all([toolDivide(tools, here, d), pool.divide(here, d)]);
    const onlyEngine = [...mine.keys()].filter((m) => !theirs.has(m)).sort();
    const onlyChessJs = [...theirs.keys()].filter((m) => !mine.has(m)).sort();
    const differing = [...mine.keys()].filter(
      (m) => theirs.has(m) && theirs.get(m) !== mine.get(m),
    );
    if (onlyEngine.length || onlyChessJs.length || d === 1 || differing.length === 0) {
      return {
        path,
        fen: here,
        depth: d,
        onlyEngine,
        onlyChessJs,
        differing: differing.map((m) => `${m} engine ${mine.get(m)} chess.js ${theirs.get(m)}`),
      };
    }
    const step = differing.sort()[0];
    const chess = new Chess(here);
    chess.move({ from: step.slice(0, 2), to: step.slice(2, 4), promotion: step[4] });
    path.push(step);
    here = chess.fen();
  }
  return null;
}
