#!/usr/bin/env node
// Independent rules check of the engine with chess.js as the oracle.
//
// 1. Self-play through the xboard loop: every "move" line must be a legal move
//    written in coordinate notation with a lowercase promotion letter, every
//    mate and stalemate must get exactly its result line and no other position
//    may get one; repetition and fifty-move lines are checked against the
//    engine's own repetition rule, and where that rule parts from the rule of
//    chess the difference is counted and shown, not failed.
// 2. Perft: positions from those games are counted by quorvex-tools and by
//    chess.js; a difference is traced to the position where the move lists
//    part.
//
// Usage: node check.mjs --engine PATH --tools PATH [--games N] [--jobs N]
//          [--seed N] [--max-plies N] [--positions N] [--perft-depth N]
//          [--only-game N] [--lenient] [--no-perft] [--verbose]
// Exit status: 0 when everything passed, 1 otherwise, 2 on bad usage.
import os from "node:os";
import { Engine } from "./lib/engine.mjs";
import { planGame, playGame } from "./lib/game.mjs";
import { hashText } from "./lib/random.mjs";
import { ChessJsPool, Limiter, toolPerft, locateDifference } from "./lib/perft.mjs";

function parseArguments(argv) {
  const options = {
    engine: process.env.QUORVEX_BIN,
    tools: process.env.QUORVEX_TOOLS_BIN,
    games: 120,
    jobs: Math.max(1, Math.min(os.availableParallelism?.() ?? os.cpus().length, 8)),
    seed: 1,
    maxPlies: 300,
    positions: 250,
    perftDepth: 3,
    onlyGame: null,
    lenient: false,
    perft: true,
    verbose: false,
    timeoutMs: 60000,
  };
  const numeric = {
    "--games": "games",
    "--jobs": "jobs",
    "--seed": "seed",
    "--max-plies": "maxPlies",
    "--positions": "positions",
    "--perft-depth": "perftDepth",
    "--only-game": "onlyGame",
    "--timeout-ms": "timeoutMs",
  };
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    if (arg === "--engine" || arg === "--tools") options[arg.slice(2)] = argv[++i];
    else if (arg in numeric) {
      const value = Number(argv[++i]);
      if (!Number.isInteger(value) || value < 0) throw new Error(`${arg} needs a whole number`);
      options[numeric[arg]] = value;
    } else if (arg === "--lenient") options.lenient = true;
    else if (arg === "--no-perft") options.perft = false;
    else if (arg === "--verbose") options.verbose = true;
    else throw new Error(`unknown argument ${arg}`);
  }
  if (!options.engine) throw new Error("no engine: give --engine or set QUORVEX_BIN");
  if (options.perft && !options.tools)
    throw new Error("no tools: give --tools or set QUORVEX_TOOLS_BIN");
  options.jobs = Math.max(1, options.jobs);
  return options;
}

async function runGames(options) {
  const indices =
    options.onlyGame !== null
      ? [options.onlyGame]
      : Array.from({ length: options.games }, (_, i) => i);
  const results = [];
  let next = 0;
  const worker = async () => {
    let engine = null;
    while (next < indices.length) {
      const index = indices[next++];
      if (!engine) {
        engine = new Engine(options.engine, {
          timeoutMs: options.timeoutMs,
          lenient: options.lenient,
        });
      }
      const result = await playGame(engine, planGame(index, options.seed), {
        maxPlies: options.maxPlies,
      });
      results.push(result);
      if (options.verbose) {
        console.log(
          `game ${index}: sd ${result.depth}, ${result.plies} plies, ${result.outcome}` +
            (result.failures.length ? `, ${result.failures.length} failures` : ""),
        );
      }
      if (result.outcome === "engine failure") {
        engine.close();
        engine = null;
      }
    }
    if (engine) engine.close();
  };
  await Promise.all(Array.from({ length: Math.min(options.jobs, indices.length) }, worker));
  return results.sort((a, b) => a.index - b.index);
}

// Distinct positions, half of them from those with something special about
// them (check, en passant, promotion, castling), the rest by a stable hash.
function choosePositions(results, count, seed) {
  const byFen = new Map();
  for (const result of results) {
    for (const { fen, tags } of result.positions) if (!byFen.has(fen)) byFen.set(fen, tags);
  }
  const all = [...byFen.entries()]
    .map(([fen, tags]) => ({ fen, tags, order: hashText(fen, seed) }))
    .sort((a, b) => a.order - b.order || (a.fen < b.fen ? -1 : 1));
  const chosen = new Set();
  for (const tag of ["check", "en-passant", "promotion", "castling"]) {
    let taken = 0;
    for (const p of all) {
      if (taken >= count / 8) break;
      if (p.tags.includes(tag) && !chosen.has(p)) {
        chosen.add(p);
        taken += 1;
      }
    }
  }
  for (const p of all) {
    if (chosen.size >= count) break;
    chosen.add(p);
  }
  return { available: all.length, chosen: [...chosen] };
}

async function runPerft(options, positions) {
  const pool = new ChessJsPool(options.jobs);
  const limiter = new Limiter(options.jobs);
  const outcomes = [];
  try {
    await Promise.all(
      positions.map(async ({ fen, tags }) => {
        const outcome = { fen, tags, ok: false };
        outcomes.push(outcome);
        try {
          const [mine, theirs] = await Promise.all([
            limiter.run(() => toolPerft(options.tools, fen, options.perftDepth)),
            pool.perft(fen, options.perftDepth),
          ]);
          outcome.engine = mine;
          outcome.chessJs = theirs;
          outcome.ok = mine === theirs;
          if (!outcome.ok) {
            outcome.located = await limiter.run(() =>
              locateDifference(options.tools, pool, fen, options.perftDepth),
            );
          }
        } catch (error) {
          outcome.error = error.message;
        }
      }),
    );
  } finally {
    pool.close();
  }
  return outcomes;
}

function describeLocated(located) {
  if (!located) return "";
  const parts = [
    `    parts after [${located.path.join(" ")}] in ${located.fen} (divide ${located.depth})`,
  ];
  if (located.onlyEngine.length)
    parts.push(`    only the engine lists: ${located.onlyEngine.join(" ")}`);
  if (located.onlyChessJs.length)
    parts.push(`    only chess.js lists: ${located.onlyChessJs.join(" ")}`);
  if (located.differing.length) parts.push(`    counts differ: ${located.differing.join(", ")}`);
  return parts.join("\n");
}

async function main() {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
  } catch (error) {
    console.error(`rules: ${error.message}`);
    process.exit(2);
  }
  const started = Date.now();
  const results = await runGames(options);
  const gameSeconds = (Date.now() - started) / 1000;

  let passed = 0;
  let failed = 0;
  const sum = (field) => results.reduce((total, r) => total + r.stats[field], 0);
  const outcomes = {};
  for (const result of results) {
    outcomes[result.outcome] = (outcomes[result.outcome] ?? 0) + 1;
    if (result.failures.length) {
      failed += 1;
      for (const failure of result.failures.slice(0, 5))
        console.log(`FAIL [${failure.kind}] ${failure.message}`);
      if (result.failures.length > 5)
        console.log(`  ... ${result.failures.length - 5} more in game ${result.index}`);
    } else {
      passed += 1;
    }
  }
  const plies = results.reduce((total, r) => total + r.plies, 0);
  console.log(
    `games: ${results.length} played in ${gameSeconds.toFixed(1)} s with ${options.jobs} engines, ` +
      `${plies} moves checked (${sum("engineMoves")} by the engine, ${sum("typedMoves")} typed), ` +
      `${sum("resultLines")} result lines; ${sum("castling")} castlings, ${sum("enPassant")} en passant, ` +
      `${sum("promotions")} promotions`,
  );
  console.log(
    `outcomes: ${Object.entries(outcomes)
      .map(([k, v]) => `${k} ${v}`)
      .join(", ")}`,
  );

  const differences = results.flatMap((r) => r.stats.repetitionRuleDifferences);
  console.log(
    `repetition: chess.js saw a threefold repetition in ${results.filter((r) => r.stats.threefold).length} ` +
      `games; the engine announced ${sum("repetitionLines")} repetition and ${sum("fiftyLines")} fifty-move draws; ` +
      `its squares-only rule and the rule of chess disagreed about a fourth occurrence ${differences.length} times`,
  );
  for (const difference of differences.slice(0, 5)) console.log(`  note: ${difference}`);

  if (options.perft && options.onlyGame === null) {
    const perftStarted = Date.now();
    const { available, chosen } = choosePositions(results, options.positions, options.seed);
    if (chosen.length < Math.min(200, options.positions)) {
      console.log(`FAIL [perft] only ${chosen.length} distinct positions from the games`);
      failed += 1;
    }
    const perft = await runPerft(options, chosen);
    let leaves = 0;
    for (const outcome of perft) {
      if (outcome.ok) {
        passed += 1;
        leaves += outcome.engine;
      } else {
        failed += 1;
        if (outcome.error) console.log(`FAIL [perft] ${outcome.fen}: ${outcome.error}`);
        else {
          console.log(
            `FAIL [perft] perft ${options.perftDepth} "${outcome.fen}": engine ${outcome.engine}, ` +
              `chess.js ${outcome.chessJs}`,
          );
          console.log(describeLocated(outcome.located));
        }
      }
    }
    const tagged = (tag) => chosen.filter((p) => p.tags.includes(tag)).length;
    console.log(
      `perft: ${perft.length} of ${available} distinct positions at depth ${options.perftDepth} ` +
        `(${tagged("check")} in check, ${tagged("en-passant")} en passant, ${tagged("promotion")} promotion, ` +
        `${tagged("castling")} castling), ${leaves} leaves agreed, ` +
        `${((Date.now() - perftStarted) / 1000).toFixed(1)} s`,
    );
  }
  console.log(`time: ${((Date.now() - started) / 1000).toFixed(1)} s`);
  console.log(`rules: ${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

main();
