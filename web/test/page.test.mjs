// The page in headless Chromium, driven as a person would: real mouse events
// on the board, the buttons and forms. What the page shows is checked against
// the native programs: quorvex-tools search for the engine's reply and the
// console program for a whole game and its result line.
//
// Environment: QUORVEX_WEB_DIR (the built page, default build-web/),
// QUORVEX_BIN and QUORVEX_TOOLS_BIN (default build/), CHROMIUM (default
// chromium on PATH).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { Chess } from "chess.js";
import { findChromium, launchChromium } from "./chromium.mjs";
import { serveFolder } from "./serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const webDir = resolve(process.env.QUORVEX_WEB_DIR ?? join(root, "build-web"));
const quorvexBin = process.env.QUORVEX_BIN ?? join(root, "build", "quorvex");
const toolsBin = process.env.QUORVEX_TOOLS_BIN ?? join(root, "build", "quorvex-tools");
const artifacts = join(webDir, "test-artifacts");
const chromiumPath = findChromium();

const missing = [
  [chromiumPath, "chromium is not installed"],
  [existsSync(join(webDir, "index.html")), `the page is not built (${webDir}; run make web)`],
  [existsSync(quorvexBin) && existsSync(toolsBin), "the native programs are not built"],
].find(([present]) => !present);
const skip = missing ? `skipped: ${missing[1]}` : false;

const fileUrl = pathToFileURL(join(webDir, "index.html")).href;
let chromium = null;
let server = null;

before(async () => {
  if (skip) return;
  mkdirSync(artifacts, { recursive: true });
  chromium = await launchChromium(chromiumPath);
  server = await serveFolder(webDir);
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) await server.close();
});

// ---- Driving the page ----------------------------------------------------

// A fresh page at url, collecting every console error and uncaught exception.
async function openPage(url = fileUrl, { prepare, viewport } = {}) {
  const page = await chromium.browser.newPage();
  await page.setViewport(viewport ?? { width: 1100, height: 820 });
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(error.message));
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.goto(url);
  return { page, errors };
}

const state = (page) => page.evaluate(() => self.quorvexPage.state());

async function waitReady(page) {
  await page.waitForFunction(() => self.quorvexPage?.state().ready, { timeout: 30000 });
  await waitIdle(page);
}

// Until the engine thinks no more, the page has taken its last reply and the
// board has finished moving to the engine's position.
async function waitIdle(page, timeout = 60000) {
  await page.waitForFunction(
    () => {
      const s = self.quorvexPage.state();
      return (
        s.ready &&
        !s.thinking &&
        ["waiting", "over"].includes(document.body.dataset.state) &&
        document.getElementById("board").dataset.shown === s.board.split(" ")[0]
      );
    },
    { timeout },
  );
}

async function waitMoves(page, count, timeout = 60000) {
  await page.waitForFunction((n) => self.quorvexPage.state().moves.length >= n, { timeout }, count);
  await waitIdle(page, timeout);
}

async function squareCenter(page, square) {
  const box = await (await page.$(`#board rect[data-square="${square}"]`)).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function drag(page, from, to) {
  const a = await squareCenter(page, from);
  const b = await squareCenter(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await page.mouse.up();
}

async function clickClick(page, from, to) {
  const a = await squareCenter(page, from);
  const b = await squareCenter(page, to);
  await page.mouse.click(a.x, a.y);
  await page.mouse.click(b.x, b.y);
}

async function typeMove(page, text) {
  await page.click("#move-input", { clickCount: 3 });
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

async function loadSetup(page, fen, moves) {
  const open = await page.$eval("#setup", (details) => details.open);
  if (!open) await page.click("#setup summary");
  await page.$eval("#setup-fen", (input, value) => (input.value = value), fen);
  await page.$eval("#setup-moves", (input, value) => (input.value = value), moves);
  await page.click("#setup-form button");
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent.trim());
const alertShown = (page) =>
  page.$eval("#alert", (element) => (element.hidden ? "" : element.textContent));

async function screenshot(page, name) {
  // The board's pieces fade in and slide for a moment after each change.
  await new Promise((done) => setTimeout(done, 400));
  await page.screenshot({ path: join(artifacts, `${name}.png`) });
}

// ---- The native programs -------------------------------------------------

function nativeBestMove(depth, fen) {
  const output = execFileSync(toolsBin, ["search", String(depth), fen], { encoding: "utf8" });
  return /^bestmove (\S+)$/m.exec(output)[1];
}

function fenAfter(moves) {
  const chess = new Chess();
  for (const move of moves)
    chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  return chess.fen();
}

// The console program playing both sides at depth: its moves, in the order
// played, and the first result line with the number of moves before it.
function nativeSelfPlay(depth, thinks) {
  const input = `sd ${depth}\n${"go\n".repeat(thinks)}quit\n`;
  const output = execFileSync(quorvexBin, { input, encoding: "utf8" });
  const moves = [];
  let result = null;
  for (const line of output.split("\n")) {
    const move = /Quorvex move: (\S+)/.exec(line);
    if (move) moves.push(move[1].toLowerCase());
    if (result === null && /^(1-0|0-1|1\/2-1\/2) \{.*\}$/.test(line))
      result = { line, after: moves.length };
  }
  return { moves, result };
}

// ---- The tests -----------------------------------------------------------

describe("the page in Chromium", { skip }, () => {
  test("starts from disk and from a static server, with the initial position", async () => {
    for (const url of [fileUrl, server.url]) {
      const { page, errors } = await openPage(url);
      await waitReady(page);
      const s = await state(page);
      assert.equal(s.board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", url);
      assert.equal(s.legal.length, 20, url);
      assert.equal(await page.$$eval("#board g[data-piece]", (pieces) => pieces.length), 32, url);
      assert.deepEqual(errors, [], url);
      await page.close();
    }
  });

  test("1. e4 by drag and 2. Nf3 by clicks: each reply is quorvex-tools search's move at the same depth", async () => {
    const depth = 4;
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#strength", `depth:${depth}`);
    await drag(page, "e2", "e4");
    await waitMoves(page, 2);
    let s = await state(page);
    assert.equal(s.moves[0], "e2e4");
    assert.equal(s.moves[1], nativeBestMove(depth, fenAfter(["e2e4"])));
    // The thinking lines were shown, one per depth.
    assert.equal(await page.$$eval("#thinking tbody tr", (rows) => rows.length), depth);
    await screenshot(page, "after-e4");

    await clickClick(page, "g1", "f3");
    await waitMoves(page, 4);
    s = await state(page);
    assert.equal(s.moves[2], "g1f3");
    assert.equal(s.moves[3], nativeBestMove(depth, fenAfter(s.moves.slice(0, 3))));
    assert.match(await text(page, "#moves"), /^1\. e4 \S+ 2\. Nf3 \S+$/);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the level choice lists the engine's levels with their ratings, and a low level answers", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    const options = await page.$$eval("#level option", (list) =>
      list.map((option) => ({ value: option.value, label: option.textContent })),
    );
    assert.ok(options.length >= 3, JSON.stringify(options));
    assert.equal(options.at(-1).value, "0", "the last level is full strength");
    assert.equal(await page.$eval("#level", (select) => select.value), "0");
    const ratings = options.map((option) =>
      Number(/\(rating about (\d+)\)$/.exec(option.label)[1]),
    );
    for (let i = 1; i < ratings.length; ++i) assert.ok(ratings[i] > ratings[i - 1], ratings.join());
    for (const option of options.slice(0, -1))
      assert.equal(option.value, String(/\d+/.exec(option.label)[0]));

    await page.select("#level", options[0].value);
    await page.select("#strength", "time:1000");
    await drag(page, "e2", "e4");
    await waitMoves(page, 2);
    const s = await state(page);
    assert.ok(
      new Chess(fenAfter(["e2e4"]))
        .moves({ verbose: true })
        .some((m) => m.from + m.to === s.moves[1]),
    );
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a whole game at depth 1 ends with the console program's result line, and downloads as PGN", async () => {
    const { page, errors } = await openPage(server.url);
    await waitReady(page);
    await page.select("#strength", "depth:1");
    await page.select("#engine-side", "both");
    await page.waitForFunction(() => document.body.dataset.state === "over", {
      timeout: 240000,
      polling: 200,
    });
    const s = await state(page);

    const native = nativeSelfPlay(1, s.moves.length + 2);
    assert.notEqual(native.result, null, "the console program announced no result");
    assert.equal(s.moves.length, native.result.after);
    assert.deepEqual(s.moves, native.moves.slice(0, native.result.after));
    assert.equal(s.result, native.result.line);
    const [score, ...comment] = native.result.line.split(" ");
    assert.equal(await text(page, "#result"), `${score} ${comment.join(" ").slice(1, -1)}`);
    await screenshot(page, "game-end");

    const downloads = mkdtempSync(join(tmpdir(), "quorvex-pgn-"));
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await page.click("#download-pgn");
    await page.waitForFunction(() => true);
    for (let i = 0; i < 100 && !readdirSync(downloads).includes("quorvex-game.pgn"); ++i)
      await new Promise((done) => setTimeout(done, 100));
    const pgn = readFileSync(join(downloads, "quorvex-game.pgn"), "utf8");
    rmSync(downloads, { recursive: true, force: true });
    const replay = new Chess();
    replay.loadPgn(pgn);
    assert.deepEqual(
      replay.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion ?? "")),
      s.moves,
    );
    assert.equal(replay.getHeaders().Result, score);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the engine's result lines are announced, after its own move and after the player's", async () => {
    const cases = [
      {
        name: "Quorvex mates",
        fen: "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
        engine: "w",
        play: [],
        moves: ["a1a8"],
        result: "1-0 {White mates}",
        shown: "1-0 White mates",
        score: "M1",
      },
      {
        name: "the player stalemates",
        fen: "k7/8/8/2Q5/8/8/8/7K w - - 0 1",
        engine: "none",
        play: ["c5b6"],
        moves: ["c5b6"],
        result: "1/2-1/2 {Stalemate}",
        shown: "1/2-1/2 Stalemate",
      },
      {
        name: "the hundredth half-move without capture or pawn move",
        fen: "k7/8/8/8/8/8/8/K6R w - - 99 60",
        engine: "none",
        play: ["h1h2"],
        moves: ["h1h2"],
        result: "1/2-1/2 {Draw by fifty move rule}",
        shown: "1/2-1/2 Draw by fifty move rule",
      },
    ];
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#strength", "depth:3");
    for (const c of cases) {
      await page.select("#engine-side", "none");
      await loadSetup(page, c.fen, "");
      await page.waitForFunction((fen) => self.quorvexPage.state().fen === fen, {}, c.fen);
      await waitIdle(page);
      await page.select("#engine-side", c.engine);
      for (const move of c.play) await drag(page, move.slice(0, 2), move.slice(2, 4));
      await page.waitForFunction(() => document.body.dataset.state === "over");
      const s = await state(page);
      assert.deepEqual(s.moves, c.moves, c.name);
      assert.equal(s.result, c.result, c.name);
      assert.equal(await text(page, "#result"), c.shown, c.name);
      assert.equal(await text(page, "#status"), "Game over.", c.name);
      if (c.score)
        assert.equal(await text(page, "#thinking tbody tr:last-child td:nth-child(2)"), c.score);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a promotion through the chooser, and a chooser dismissed", async () => {
    const cases = [
      {
        name: "knight chosen",
        choose: "wn",
        moves: ["e7e8n"],
        board: "k3N3/8/8/8/8/8/8/4K3 b",
        san: "e8=N",
      },
      {
        name: "rook chosen",
        choose: "wr",
        moves: ["e7e8r"],
        board: "k3R3/8/8/8/8/8/8/4K3 b",
        san: "e8=R+",
      },
      { name: "dismissed", choose: null, moves: [], board: "k7/4P3/8/8/8/8/8/4K3 w", san: "" },
    ];
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    for (const c of cases) {
      await loadSetup(page, "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "");
      await waitIdle(page);
      await drag(page, "e7", "e8");
      await page.waitForSelector(`.promotion-dialog-button[data-piece="wq"]`, { visible: true });
      if (c.choose) await page.click(`.promotion-dialog-button[data-piece="${c.choose}"]`);
      else await page.keyboard.press("Escape");
      await page.waitForSelector(".promotion-dialog-button", { hidden: true });
      await page.waitForFunction(
        (n) => self.quorvexPage.state().moves.length === n,
        {},
        c.moves.length,
      );
      await waitIdle(page);
      const s = await state(page);
      assert.deepEqual(s.moves, c.moves, c.name);
      assert.equal(s.board, c.board, c.name);
      assert.equal(await text(page, "#moves"), c.san === "" ? "" : `1. ${c.san}`, c.name);
      // The board shows what the engine holds: the pawn back on e7 when dismissed.
      const where = c.choose ? ["e8", c.choose] : ["e7", "wp"];
      await page.waitForSelector(`#board g[data-square="${where[0]}"][data-piece="${where[1]}"]`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("take back returns to the player's move", async () => {
    const cases = [
      // The engine's reply is taken back with the player's move.
      { side: "b", play: ["e2e4"], before: 2, after: [] },
      // With no engine, one half-move at a time.
      { side: "none", play: ["e2e4", "e7e5", "g1f3"], before: 3, after: ["e2e4", "e7e5"] },
    ];
    for (const c of cases) {
      const { page, errors } = await openPage();
      await waitReady(page);
      await page.select("#strength", "depth:1");
      await page.select("#engine-side", c.side);
      for (const move of c.play) {
        const count = (await state(page)).moves.length;
        await drag(page, move.slice(0, 2), move.slice(2, 4));
        await waitMoves(page, count + 1);
      }
      await waitMoves(page, c.before);
      await page.click("#take-back");
      await page.waitForFunction(
        (n) => self.quorvexPage.state().moves.length === n,
        {},
        c.after.length,
      );
      await waitIdle(page);
      const s = await state(page);
      assert.deepEqual(s.moves, c.after, c.side);
      assert.equal(s.board.split(" ")[0], new Chess(fenAfter(c.after)).fen().split(" ")[0], c.side);
      assert.equal(
        await page.$eval("#status", (e) => e.textContent),
        `${c.after.length % 2 ? "Black" : "White"} to move.`,
      );
      assert.deepEqual(errors, [], c.side);
      await page.close();
    }
  });

  test("Move now stops a long think and plays the move of the last iteration shown", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#strength", "time:10000");
    await page.select("#engine-side", "w");
    await page.waitForFunction(() => document.querySelectorAll("#thinking tbody tr").length >= 2);
    await page.click("#move-now");
    await waitMoves(page, 1);
    const s = await state(page);
    const lastLine = await page.$eval(
      "#thinking tbody tr:last-child td:last-child",
      (cell) => cell.textContent,
    );
    assert.equal(new Chess().move(lastLine.split(" ")[0]).lan, s.moves[0]);
    assert.equal(await text(page, "#status"), "Black to move.");
    // The fresh worker goes on with the game.
    await page.select("#strength", "depth:1");
    const reply = s.legal[0];
    await drag(page, reply.slice(0, 2), reply.slice(2, 4));
    await waitMoves(page, 3);
    assert.equal((await state(page)).moves[1], reply);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("moves made with the keyboard alone: typed in standard notation, and on the board", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    await typeMove(page, "Nf3");
    await waitMoves(page, 1);
    // On the board the keyboard's square starts at a1 (White at the bottom).
    await page.$eval("#board svg", (svg) => svg.focus());
    // Up to e7, take the pawn, down to e5, put it there.
    const keys = [...Array(6).fill("ArrowUp"), ...Array(4).fill("ArrowRight"), "Enter"];
    for (const key of [...keys, "ArrowDown", "ArrowDown", "Enter"]) await page.keyboard.press(key);
    await waitMoves(page, 2);
    assert.deepEqual((await state(page)).moves, ["g1f3", "e7e5"]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("bad input is refused on the page and the game stays", async () => {
    const cases = [
      { name: "not a FEN", fen: "not a fen", moves: "", says: /Position refused: bad FEN/ },
      {
        name: "FEN of five fields",
        fen: "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0",
        moves: "",
        says: /bad FEN/,
      },
      {
        name: "a position that cannot arise",
        fen: "4k3/8/8/8/8/8/4R3/4K3 w - - 0 1",
        moves: "",
        says: /the side not to move is in check/,
      },
      {
        name: "illegal third move",
        fen: "",
        moves: "e2e4 e7e5 e2e4",
        says: /move 3 \(e2e4\) is not legal/,
      },
      { name: "Black first", fen: "", moves: "e7e5", says: /move 1 \(e7e5\) is not legal/ },
      {
        name: "a word for a move",
        fen: "",
        moves: "e2e4 castles",
        says: /move 2 \(castles\) is not legal/,
      },
      {
        name: "a move too long",
        fen: "",
        moves: "e2e4 e7e5e6e4",
        says: /move 2 is not a move in coordinates/,
      },
      {
        name: "more moves than the game record holds",
        fen: "",
        moves: "g1f3 g8f6 f3g1 f6g8 ".repeat(100),
        says: /the game record is full at move 400/,
      },
      { name: "typed illegal move", typed: "e7e4", says: /Move refused: e7e4 is not legal here/ },
      { name: "typed nonsense", typed: "Qx9", says: /Move refused: Qx9 is not a move here/ },
    ];
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    await typeMove(page, "e2e4");
    await waitMoves(page, 1);
    const standing = await state(page);
    for (const c of cases) {
      if (c.typed) await typeMove(page, c.typed);
      else await loadSetup(page, c.fen, c.moves);
      await page.waitForFunction(
        (says) => new RegExp(says).test(document.getElementById("alert").textContent),
        {},
        c.says.source,
      );
      await waitIdle(page);
      assert.match(await alertShown(page), c.says, c.name);
      assert.deepEqual(await state(page), standing, c.name);
    }
    // The game goes on from where it stood.
    await drag(page, "e7", "e5");
    await waitMoves(page, 2);
    assert.deepEqual((await state(page)).moves, ["e2e4", "e7e5"]);
    assert.equal(await alertShown(page), "");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a game record filled to its last move ends the game with a message", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    // 399 half-moves: the knights shuffle, then White's knight goes out.
    await loadSetup(page, "", `${"g1f3 g8f6 f3g1 f6g8 ".repeat(99)}g1f3 g8f6 b1c3`);
    await waitMoves(page, 399);
    const s = await state(page);
    assert.deepEqual(s.legal, []);
    assert.equal(s.result, "");
    assert.equal(await text(page, "#result"), "The game record is full: no more moves.");
    assert.equal(await text(page, "#status"), "Game over.");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("an engine that cannot start says so instead of leaving a dead board", async () => {
    const cases = [
      {
        name: "no WebAssembly",
        prepare: () => delete globalThis.WebAssembly,
        says: /no WebAssembly/,
      },
      {
        name: "no workers",
        prepare: () => delete globalThis.Worker,
        says: /cannot run a Web Worker/,
      },
      {
        name: "the worker's script fails",
        prepare: () => {
          const RealWorker = globalThis.Worker;
          globalThis.Worker = function () {
            return new RealWorker(URL.createObjectURL(new Blob(["throw new Error('broken')"])));
          };
        },
        says: /worker failed/,
      },
      {
        name: "no WebAssembly inside the worker",
        prepare: () => {
          const RealWorker = globalThis.Worker;
          globalThis.Worker = function () {
            const source = `delete self.WebAssembly;\n${self.quorvexWorkerSource}`;
            return new RealWorker(URL.createObjectURL(new Blob([source])));
          };
        },
        says: /could not start: this browser has no WebAssembly/,
      },
    ];
    for (const c of cases) {
      const { page } = await openPage(fileUrl, { prepare: c.prepare });
      await page.waitForFunction(() => document.body.dataset.state === "failed", {
        timeout: 30000,
      });
      assert.match(await alertShown(page), c.says, c.name);
      assert.equal(await text(page, "#status"), "The engine is not available.", c.name);
      assert.equal(await page.$eval("#new-game", (b) => b.disabled), true, c.name);
      await page.close();
    }
  });

  test("fits a phone-sized screen without sideways scrolling", async () => {
    const { page, errors } = await openPage(fileUrl, {
      viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    });
    await waitReady(page);
    const widths = await page.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      screen: window.innerWidth,
      board: document.getElementById("board").getBoundingClientRect().width,
    }));
    assert.ok(
      widths.page <= widths.screen,
      `page ${widths.page} px wide on a ${widths.screen} px screen`,
    );
    assert.ok(widths.board >= 0.8 * widths.screen, `board only ${widths.board} px wide`);
    await screenshot(page, "phone");
    assert.deepEqual(errors, []);
    await page.close();
  });
});
