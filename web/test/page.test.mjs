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
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createRequire } from "node:module";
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
// Each page has a browser context of its own, so that no game kept by one
// test's page is restored in the next.
// A second tab of the same visit shares the first one's context (and so its
// storage): pass that page as sameVisitAs.
async function openPage(url = fileUrl, { prepare, viewport, sameVisitAs } = {}) {
  const context = sameVisitAs
    ? sameVisitAs.browserContext()
    : await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  if (!sameVisitAs) page.on("close", () => context.close().catch(() => {}));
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
  await page.evaluate(() => self.quorvexPage.settled?.());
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

// As a person would, scrolls the board into view before reaching for it.
// The board redraws its squares (after a reload, a flip, a move), so a square
// found a moment ago may be gone: look again until one stands laid out.
async function squareCenter(page, square) {
  await page.$eval("#board", (element) => element.scrollIntoView({ block: "nearest" }));
  const selector = `#board rect[data-square="${square}"]`;
  for (let attempt = 0; attempt < 100; attempt += 1) {
    const handle = await page.waitForSelector(selector);
    const box = await handle.boundingBox();
    if (box) return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`square ${square} is never laid out on the board`);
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

// The page may read and write the clipboard, as a person allows it.
function allowClipboard(page) {
  return page
    .browserContext()
    .overridePermissions(server.url, [
      "clipboard-read",
      "clipboard-write",
      "clipboard-sanitized-write",
    ]);
}

// An arrow drawn with the right button, as a player marks a board.
async function rightDrag(page, from, to) {
  const a = await squareCenter(page, from);
  const b = await squareCenter(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down({ button: "right" });
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await page.mouse.up({ button: "right" });
}

async function typeMove(page, text) {
  await page.click("#move-input", { clickCount: 3 });
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

// Loads a position; a game in progress is given up when the page asks,
// unless keepAsking leaves the question open.
async function loadSetup(page, fen, moves, { keepAsking = false } = {}) {
  const open = await page.$eval("#setup", (details) => details.open);
  if (!open) await page.click("#setup summary");
  await page.$eval("#setup-fen", (input, value) => (input.value = value), fen);
  await page.$eval("#setup-moves", (input, value) => (input.value = value), moves);
  await page.click("#setup-form button");
  if (!keepAsking && (await page.$("#confirm-new[open]")))
    await page.click('#confirm-new button[value="discard"]');
}

// Clicks Download PGN and reads the file the browser saved.
async function downloadedPgn(page) {
  const downloads = mkdtempSync(join(tmpdir(), "quorvex-pgn-"));
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", {
    behavior: "allow",
    downloadPath: downloads,
    browserContextId: page.browserContext().id,
  });
  await page.click("#download-pgn");
  for (let i = 0; i < 100 && !readdirSync(downloads).includes("quorvex-game.pgn"); ++i)
    await new Promise((done) => setTimeout(done, 100));
  const pgn = readFileSync(join(downloads, "quorvex-game.pgn"), "utf8");
  rmSync(downloads, { recursive: true, force: true });
  return pgn;
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent.trim());
const alertShown = (page) =>
  page.$eval("#alert", (element) => (element.hidden ? "" : element.textContent));

async function screenshot(page, name) {
  // The board's pieces fade in and slide for a moment after each change.
  await new Promise((done) => setTimeout(done, 400));
  await page.screenshot({ path: join(artifacts, `${name}.png`) });
}

// A game of plies half-moves that no rule ends: no position is ever
// repeated, a pawn moves before the fifty-move rule could apply, and no move
// mates, stalemates or leaves too little to mate.
function longGame(plies) {
  const chess = new Chess();
  const position = () => chess.fen().split(" ").slice(0, 4).join(" ");
  const seen = new Set([position()]);
  const moves = [];
  for (let ply = 0; ply < plies; ++ply) {
    const fresh = chess.moves({ verbose: true }).filter((move) => {
      chess.move(move);
      const ok = !seen.has(position()) && !chess.isGameOver();
      chess.undo();
      return ok;
    });
    const quiet = fresh.filter((m) => !m.captured && m.piece !== "p");
    const pawns = fresh.filter((m) => !m.captured && m.piece === "p" && !m.promotion);
    const halfmoves = Number(chess.fen().split(" ")[4]);
    const choice =
      halfmoves >= 40 && pawns.length > 0
        ? pawns
        : quiet.length > 0
          ? quiet
          : pawns.length > 0
            ? pawns
            : fresh;
    const move = choice[(ply * 7) % choice.length];
    chess.move(move);
    seen.add(position());
    moves.push(move.lan);
  }
  return moves;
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
  test("starts from disk and from a static server, with the initial position", async (t) => {
    // What a visitor loads: every file of the folder but the test's own.
    const bytes = readdirSync(webDir, { recursive: true })
      .map(String)
      .filter((name) => !name.startsWith("test-artifacts") && statSync(join(webDir, name)).isFile())
      .reduce((sum, name) => sum + statSync(join(webDir, name)).size, 0);
    t.diagnostic(`the page's folder: ${(bytes / 1024).toFixed(0)} KiB`);
    for (const url of [fileUrl, server.url]) {
      const { page, errors } = await openPage(url);
      await waitReady(page);
      const ready = Math.round(await page.evaluate(() => self.quorvexPage.readyAt()));
      t.diagnostic(
        `${url.startsWith("file") ? "from disk" : "from the server"}: the engine ready ${ready} ms after the page began to load`,
      );
      const s = await state(page);
      assert.equal(s.board, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", url);
      assert.equal(s.legal.length, 20, url);
      assert.equal(await page.$$eval("#board g[data-piece]", (pieces) => pieces.length), 32, url);
      assert.deepEqual(errors, [], url);
      await page.close();
    }
  });

  test("the footer shows the programs' version", async () => {
    const { page } = await openPage(fileUrl);
    const version = execFileSync(toolsBin, ["--version"], { encoding: "utf8" })
      .trim()
      .split(" ")[1];
    assert.equal(await page.$eval("#version", (span) => span.textContent), version);
    await page.close();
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
    const all = await page.$$eval("#level option", (list) =>
      list.map((option) => ({ value: option.value, label: option.textContent })),
    );
    // The named levels, and a rating of the player's choice at the end.
    assert.equal(all.at(-1).value, "rating");
    const options = all.slice(0, -1);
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

    // A rating of the player's choice, on the slider: its number shown, and
    // Quorvex answers at it.
    assert.equal(await page.$eval("#level-rating", (element) => element.hidden), true);
    await page.select("#level", "rating");
    await page.$eval("#level-elo", (input) => {
      input.value = "850";
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    assert.equal(await page.$eval("#level-rating", (element) => element.hidden), false);
    assert.equal(await text(page, "#level-elo-text"), "about 850");
    await drag(page, "d2", "d4");
    await waitMoves(page, 4);
    const after = await state(page);
    assert.ok(
      new Chess(fenAfter(after.moves.slice(0, 3)))
        .moves({ verbose: true })
        .some((m) => m.from + m.to === after.moves[3]),
    );
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a whole game at depth 1 plays the console program's moves, ends where the rules of chess end it, and downloads as PGN", async () => {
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
    assert.deepEqual(s.moves, native.moves.slice(0, s.moves.length));
    // The game ends at the first position where the rules end it, not at the
    // console's own result line (its repetition count compares squares only).
    const replay = new Chess();
    s.moves.forEach((move, i) => {
      assert.equal(replay.isGameOver(), false, `over after ${i} half-moves`);
      replay.move(move);
    });
    assert.equal(replay.isGameOver(), true);
    const expected = replay.isCheckmate()
      ? `${replay.turn() === "w" ? "0-1 Black" : "1-0 White"} mates`
      : replay.isThreefoldRepetition()
        ? "1/2-1/2 Draw by repetition"
        : /^1\/2-1\/2 /.source;
    assert.match(await text(page, "#result"), new RegExp(`^${expected}`));
    const score = (await text(page, "#result")).split(" ")[0];
    await screenshot(page, "game-end");

    const pgn = await downloadedPgn(page);
    const back = new Chess();
    back.loadPgn(pgn);
    assert.deepEqual(
      back.history({ verbose: true }).map((m) => m.lan),
      s.moves,
    );
    assert.equal(back.getHeaders().Result, score);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the game ends by the rules of chess, after the engine's move and after the player's", async () => {
    // A position repeats only with the same side to move, castling rights and
    // en-passant possibility: the kings' walk e1-e2-e1 leaves the squares as
    // they were after 1. e4 e5, but without the castling rights.
    const walk = "e1e2 e8e7 e2e1 e7e8";
    const cases = [
      {
        name: "Quorvex mates",
        fen: "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
        engine: "w",
        moves: ["a1a8"],
        shown: "1-0 White mates",
        score: "M1",
      },
      {
        name: "the player stalemates",
        fen: "k7/8/8/2Q5/8/8/8/7K w - - 0 1",
        play: "c5b6",
        shown: "1/2-1/2 Stalemate: Black cannot move",
      },
      {
        name: "the hundredth half-move without capture or pawn move",
        fen: "k7/8/8/8/8/8/8/K6R w - - 99 60",
        play: "h1h2",
        shown: "1/2-1/2 Draw by the fifty-move rule",
      },
      {
        name: "a mate on the hundredth half-move is a mate",
        fen: "6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 60",
        play: "a1a8",
        shown: "1-0 White mates",
      },
      {
        name: "the third occurrence of the initial position",
        fen: "",
        setup: "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1",
        play: "f6g8",
        shown: "1/2-1/2 Draw by repetition",
      },
      {
        name: "the same squares a third time, but the first time with castling rights",
        fen: "",
        setup: `e2e4 e7e5 ${walk} e1e2 e8e7 e2e1`,
        play: "e7e8",
        shown: "",
      },
      {
        name: "the kings on e2 and e7 a third time, with the same rights (none)",
        fen: "",
        setup: `e2e4 e7e5 ${walk} ${walk} e1e2`,
        play: "e8e7",
        shown: "1/2-1/2 Draw by repetition",
      },
      {
        name: "king and bishop against king",
        fen: "4k3/8/8/8/8/8/3n4/3BK3 w - - 0 1",
        play: "e1d2",
        shown: "1/2-1/2 Draw by insufficient material",
      },
      {
        name: "bishops all on one colour",
        fen: "4k3/8/8/2b5/8/8/3n4/2B1K3 w - - 0 1",
        play: "e1d2",
        shown: "1/2-1/2 Draw by insufficient material",
      },
      {
        name: "bishops on both colours can still mate",
        fen: "4k3/8/8/1b6/8/8/3n4/2B1K3 w - - 0 1",
        play: "e1d2",
        shown: "",
      },
    ];
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#strength", "depth:3");
    for (const c of cases) {
      await page.select("#engine-side", "none");
      await loadSetup(page, c.fen, c.setup ?? "");
      await waitIdle(page);
      await page.select("#engine-side", c.engine ?? "none");
      if (c.play) await drag(page, c.play.slice(0, 2), c.play.slice(2, 4));
      const count = (c.setup ? c.setup.split(" ").length : 0) + 1;
      await waitMoves(page, count).catch((error) => assert.fail(`${c.name}: ${error.message}`));
      assert.equal(await text(page, "#result"), c.shown, c.name);
      if (c.shown === "") {
        assert.equal(await page.evaluate(() => document.body.dataset.state), "waiting", c.name);
        continue;
      }
      assert.equal(await text(page, "#status"), "Game over.", c.name);
      if (c.moves) assert.deepEqual((await state(page)).moves, c.moves, c.name);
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
      // The chooser closed leaves no empty dialog for a screen reader.
      const dialogs = (await page.accessibility.snapshot({ interestingOnly: false })) ?? {};
      const roles = [];
      const walk = (node) => {
        roles.push(node.role);
        for (const child of node.children ?? []) walk(child);
      };
      walk(dialogs);
      assert.ok(!roles.includes("dialog"), `${c.name}: a dialog is left`);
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
    await loadSetup(page, "", longGame(399).join(" "));
    await waitMoves(page, 399);
    const s = await state(page);
    assert.deepEqual(s.legal, []);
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

  // ---- Faults a player met, each shown here as it was met ----------------

  test("the promotion chooser belongs to its position and never takes Enter from the move box", async () => {
    const fen = "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
    const chooser = '.promotion-dialog-button[data-piece="wq"]';
    const cases = [
      { name: "Kd2 typed, Enter", act: (page) => typeMove(page, "Kd2"), moves: ["e1d2"] },
      {
        name: "Kd2 typed, Play",
        act: async (page) => {
          await page.$eval("#move-input", (input) => (input.value = "Kd2"));
          await page.click("#move-form button");
        },
        moves: ["e1d2"],
      },
      { name: "New game", act: (page) => page.click("#new-game"), moves: [] },
      {
        name: "Take back",
        setup: "e1d1 e8d8",
        act: (page) => page.click("#take-back"),
        moves: ["e1d1"],
      },
    ];
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    for (const c of cases) {
      await loadSetup(page, fen, c.setup ?? "");
      await waitIdle(page);
      await clickClick(page, "b7", "b8");
      await page.waitForSelector(chooser, { visible: true });
      await c.act(page);
      await page.waitForFunction(
        (n) => self.quorvexPage.state().moves.length === n,
        {},
        c.moves.length,
      );
      await waitIdle(page);
      await page.waitForSelector(chooser, { hidden: true });
      assert.deepEqual((await state(page)).moves, c.moves, c.name);
      // Where the chooser stood, a click is an ordinary click on the board.
      const a = await squareCenter(page, "b8");
      await page.mouse.click(a.x, a.y);
      await waitIdle(page);
      assert.deepEqual((await state(page)).moves, c.moves, c.name);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the promotion chooser stands on the pawn's file: the queen on its square, the rest towards the middle", async () => {
    // Each button must cover exactly one square of the board; the board's own
    // chooser stood half a square off, and a whole square off on the edge file.
    const cases = [
      { name: "e8, White below", fen: "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", from: "e7", to: "e8" },
      { name: "h8 edge, White below", fen: "k7/7P/8/8/8/8/8/4K3 w - - 0 1", from: "h7", to: "h8" },
      { name: "a1 edge, White below", fen: "4k3/8/8/8/8/8/p7/7K b - - 0 1", from: "a2", to: "a1" },
      {
        name: "d1, Black below",
        fen: "4k3/8/8/8/8/8/3p4/7K b - - 0 1",
        from: "d2",
        to: "d1",
        flip: true,
      },
      {
        name: "h8 edge, Black below",
        fen: "k7/7P/8/8/8/8/8/4K3 w - - 0 1",
        from: "h7",
        to: "h8",
        flip: true,
      },
    ];
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    let flipped = false;
    for (const c of cases) {
      await loadSetup(page, c.fen, "");
      await waitIdle(page);
      if (Boolean(c.flip) !== flipped) {
        await page.click("#flip");
        flipped = !flipped;
        await new Promise((done) => setTimeout(done, 400));
      }
      await drag(page, c.from, c.to);
      const colour = c.fen.split(" ")[1];
      await page.waitForSelector(`.promotion-dialog-button[data-piece="${colour}q"]`, {
        visible: true,
      });
      const file = c.to[0];
      const towards = c.to[1] === "8" ? -1 : 1;
      for (const [index, piece] of ["q", "r", "b", "n"].entries()) {
        const square = `${file}${Number(c.to[1]) + towards * index}`;
        const button = await page.$(`.promotion-dialog-button[data-piece="${colour}${piece}"]`);
        const got = await button.boundingBox();
        const want = await (await page.$(`#board rect[data-square="${square}"]`)).boundingBox();
        for (const side of ["x", "y", "width", "height"])
          assert.ok(
            Math.abs(got[side] - want[side]) < 0.5,
            `${c.name}: ${piece} on ${square}, ${side} ${got[side]} against ${want[side]}`,
          );
      }
      if (c.name === "e8, White below") await screenshot(page, "promotion-chooser");
      await page.keyboard.press("Escape");
      await page.waitForSelector(".promotion-dialog-button", { hidden: true });
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("after Take back or a set-up on the engine's turn, the engine thinks", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#strength", "depth:1");
    // Engine plays White: its first move taken back, it plays it again.
    await page.select("#engine-side", "w");
    await waitMoves(page, 1);
    const first = (await state(page)).moves;
    await page.click("#take-back");
    await waitMoves(page, 1);
    assert.deepEqual((await state(page)).moves, first);
    assert.equal(await text(page, "#status"), "Black to move.");
    // A set-up with Black to move while the engine plays Black.
    await page.select("#engine-side", "b");
    await loadSetup(page, "", "e2e4");
    await waitMoves(page, 2);
    assert.equal((await state(page)).moves[1], nativeBestMove(1, fenAfter(["e2e4"])));
    // Both sides: self-play goes on after a take back in the middle of it.
    await page.select("#engine-side", "none");
    await loadSetup(page, "", "e2e4 e7e5");
    await waitIdle(page);
    await page.select("#engine-side", "both");
    await page.click("#take-back");
    await waitMoves(page, 4);
    await page.select("#engine-side", "none");
    await waitIdle(page);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("Escape from the keyboard drops the piece and its dots", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    await page.$eval("#board svg", (svg) => svg.focus());
    for (const key of ["ArrowUp", ...Array(4).fill("ArrowRight"), "Enter"])
      await page.keyboard.press(key);
    const dots = () => page.$$eval("#board .marker-legal, #board .marker-dot", (all) => all.length);
    assert.equal(await dots(), 2);
    await page.keyboard.press("Escape");
    assert.equal(await dots(), 0);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the keyboard's square is shown to keyboard users, not after a mouse move", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    const focusBoxShown = () =>
      page.$eval("#board .keyboard-focus-indicator", (group) => {
        const rect = group.querySelector("rect");
        return rect !== null && getComputedStyle(group).display !== "none";
      });
    await clickClick(page, "g1", "f3");
    await waitMoves(page, 1);
    assert.equal(await focusBoxShown(), false, "a focus box after a click-click move");
    await drag(page, "e7", "e5");
    await waitMoves(page, 2);
    assert.equal(await focusBoxShown(), false, "a focus box after a drag");
    // The board keeps the focus the clicks gave it; a key shows where it is.
    assert.equal(await page.evaluate(() => document.activeElement.tagName), "svg");
    await page.keyboard.press("ArrowUp");
    assert.equal(await focusBoxShown(), true, "no focus box for the keyboard");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a FEN the engine reads but others do not is kept in its normal form", async () => {
    const cases = [
      {
        typed: "4k3/8/8/44/11111111/8/8/4K2R  w  K  -  0  1",
        normal: "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
        move: "Kd2",
        san: "1. Kd2",
      },
      {
        typed: "r3k2r/8/8/8/8/8/8/R3K2R b qkQK - 007 12",
        normal: "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 12",
        move: "O-O",
        san: "12… O-O",
      },
    ];
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    for (const c of cases) {
      await loadSetup(page, c.typed, "");
      await waitIdle(page);
      assert.equal((await state(page)).fen, c.normal);
      assert.equal(await page.$eval("#setup-fen", (input) => input.value), c.normal);
      await typeMove(page, c.move);
      await waitMoves(page, 1);
      assert.equal(await text(page, "#moves"), c.san);
      const pgn = await page.evaluate(() => self.quorvexPage.pgn());
      const back = new Chess();
      back.loadPgn(pgn);
      assert.equal(back.getHeaders().FEN, c.normal);
      assert.equal(back.history().length, 1);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the PGN names who played each side's moves and numbers a game that Black begins as 3... Nf6", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#strength", "depth:1");
    await drag(page, "e2", "e4");
    await waitMoves(page, 2);
    // The menu says no engine now; the game was played by Player and Quorvex.
    await page.select("#engine-side", "none");
    let pgn = await page.evaluate(() => self.quorvexPage.pgn());
    assert.match(pgn, /\[White "Player"\]/);
    assert.match(pgn, /\[Black "Quorvex"\]/);
    await drag(page, "d2", "d4");
    await waitMoves(page, 3);
    pgn = await page.evaluate(() => self.quorvexPage.pgn());
    assert.match(pgn, /\[White "Player"\]/);

    await page.select("#engine-side", "b");
    await loadSetup(page, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", "");
    await waitMoves(page, 1);
    pgn = await page.evaluate(() => self.quorvexPage.pgn());
    assert.match(pgn, /\n3\.\.\. \S+ \*\n$/);
    assert.doesNotMatch(pgn, /3\. \.\.\./);
    assert.match(pgn, /\[Black "Quorvex"\]/);
    const back = new Chess();
    back.loadPgn(pgn);
    assert.equal(back.history().length, 1);
    assert.deepEqual(errors, []);
    await page.close();
  });

  // ---- What a player expects of the page ----------------------------------

  test("a timed game: both clocks run, the engine spends its share, and a player who lets the clock run out loses", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#time-control", "custom");
    await page.$eval("#custom-minutes", (input) => (input.value = "0.1"));
    await page.$eval("#custom-increment", (input) => {
      input.value = "1";
      input.dispatchEvent(new Event("change"));
    });
    assert.equal(await text(page, '.clock[data-side="w"] .clock-time'), "0:06.0");
    assert.equal(await text(page, '.clock[data-side="b"] .clock-time'), "0:06.0");
    await drag(page, "e2", "e4");
    await waitMoves(page, 2);
    const clocks = await page.evaluate(() => self.quorvexPage.clock());
    // Black thought for its share of 6 s and got its second back: the share
    // is (6000 - 1000) / 30 + 3/4 of the increment, about 0.9 s.
    assert.ok(clocks.b > 6000 - 1000 && clocks.b < 7000, `Black's clock at ${clocks.b} ms`);
    assert.equal(clocks.running, "w");
    await page.waitForFunction(() => document.body.dataset.state === "over", { timeout: 15000 });
    assert.equal(await text(page, "#result"), "0-1 White loses on time");
    assert.equal(await text(page, '.clock[data-side="w"] .clock-time'), "0:00.0");
    assert.match(await page.evaluate(() => self.quorvexPage.pgn()), /\[TimeControl "6\+1"\]/);
    await screenshot(page, "lost-on-time");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the move list: moves clicked and stepped through with the keys, the new move announced alone", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    for (const move of ["e2e4", "e7e5", "g1f3", "b8c6"]) {
      const count = (await state(page)).moves.length;
      await drag(page, move.slice(0, 2), move.slice(2, 4));
      await waitMoves(page, count + 1);
    }
    assert.equal(await text(page, "#announce"), "2... Nc6");
    assert.equal(await page.$eval("#moves", (list) => list.getAttribute("aria-live")), null);
    const current = () => page.$eval('#moves [aria-current="step"]', (b) => b.textContent);
    await page.click('#moves button[data-ply="1"]');
    await page.waitForFunction(
      () =>
        document.getElementById("board").dataset.shown ===
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR",
    );
    assert.equal(await current(), "e4");
    await page.keyboard.press("ArrowRight");
    assert.equal(await current(), "e5");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft");
    await page.waitForFunction(
      () =>
        document.getElementById("board").dataset.shown ===
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
    );
    assert.equal(await page.$('#moves [aria-current="step"]'), null);
    // No move is made on an old position; play resumes from the end.
    await drag(page, "d2", "d4");
    await page.evaluate(() => self.quorvexPage.settled());
    assert.equal((await state(page)).moves.length, 4);
    await page.focus('#moves button[data-ply="1"]');
    await page.keyboard.press("End");
    assert.equal(await current(), "Nc6");
    await waitIdle(page);
    await drag(page, "f1", "b5");
    await waitMoves(page, 5);
    assert.equal(await text(page, "#announce"), "3. Bb5");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("check is shown on the king's square and in the status line; the board turns when the engine plays White", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    await loadSetup(page, "", "e2e4 f7f6 d2d4 g7g5");
    await waitIdle(page);
    await drag(page, "d1", "h5");
    await waitMoves(page, 5);
    assert.equal(
      await page.$$eval(
        '#board [data-square="e8"] .marker-check, #board .marker-check',
        (m) => m.length,
      ),
      1,
    );
    assert.equal(await text(page, "#result"), "1-0 White mates");
    await loadSetup(page, "", "e2e4 e7e5 d1h5 b8c6 h5f7");
    await waitIdle(page);
    assert.equal(await text(page, "#status"), "Black to move. Check!");
    const y = async (square) => (await squareCenter(page, square)).y;
    assert.ok((await y("a1")) > (await y("a8")), "White at the bottom");
    await page.select("#engine-side", "w");
    await page.waitForFunction(async () => true);
    await new Promise((done) => setTimeout(done, 400));
    assert.ok((await y("a1")) < (await y("a8")), "Black at the bottom when the engine plays White");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the board's marks meet their contrast against the squares", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    await drag(page, "e2", "e4");
    await waitMoves(page, 1);
    await page.$eval("#board svg", (svg) => svg.focus());
    for (const key of ["ArrowUp", "ArrowUp", "ArrowUp", "ArrowUp", "ArrowUp", "ArrowUp", "Enter"])
      await page.keyboard.press(key);
    const colours = await page.evaluate(() => {
      const fill = (selector, property = "fill") => {
        const element = document.querySelector(selector);
        return element ? getComputedStyle(element)[property] : null;
      };
      return {
        light: fill("#board .square.white"),
        dark: fill("#board .square.black"),
        frame: fill("#board .border"),
        last: fill("#board .marker-last-move", "stroke"),
        dot: fill("#board .marker-legal"),
        coordinate: fill("#board .coordinate"),
        opacity: [".marker-last-move", ".marker-legal"].map((s) => fill(`#board ${s}`, "opacity")),
      };
    });
    const luminance = (rgb) => {
      const [r, g, b] = rgb
        .match(/\d+/g)
        .slice(0, 3)
        .map((v) => {
          const c = Number(v) / 255;
          return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = (a, b) => {
      const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
      return (x + 0.05) / (y + 0.05);
    };
    assert.deepEqual(colours.opacity, ["1", "1"]);
    for (const square of [colours.light, colours.dark]) {
      assert.ok(contrast(colours.last, square) >= 3, `last move ${colours.last} on ${square}`);
      assert.ok(contrast(colours.dot, square) >= 3, `dot ${colours.dot} on ${square}`);
    }
    assert.ok(
      contrast(colours.coordinate, colours.frame) >= 4.5,
      `coordinates on ${colours.frame}`,
    );
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the game, the settings and the board's side are kept across a reload", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#strength", "depth:2");
    await page.select("#time-control", "custom");
    await page.$eval("#custom-minutes", (input) => {
      input.value = "0.5";
      input.dispatchEvent(new Event("change"));
    });
    await drag(page, "e2", "e4");
    await waitMoves(page, 2);
    await page.click("#flip");
    const before = await state(page);
    const clocks = await page.evaluate(() => self.quorvexPage.clock());
    await page.reload();
    await waitReady(page);
    const after = await state(page);
    assert.deepEqual(after.moves, before.moves);
    assert.equal(after.board, before.board);
    assert.equal(await page.$eval("#strength", (s) => s.value), "depth:2");
    assert.equal(await page.$eval("#time-control", (s) => s.value), "custom");
    assert.equal(await page.$eval("#custom-minutes", (s) => s.value), "0.5");
    const restored = await page.evaluate(() => self.quorvexPage.clock());
    assert.ok(Math.abs(restored.b - clocks.b) < 1000 && restored.w <= clocks.w + 1000);
    const y = async (square) => (await squareCenter(page, square)).y;
    assert.ok((await y("a1")) < (await y("a8")), "the board stays turned");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("two freely licensed piece sets: the chosen one is drawn alone and kept across a reload, an unknown one kept from before is passed over", async () => {
    // The sets share their pieces' ids: the set drawn is the sprite that holds
    // the one element of each id, named by its title.
    const shown = (page) =>
      page.evaluate(() => ({
        kings: document.querySelectorAll("#wk").length,
        title: document.getElementById("wk")?.closest("svg")?.querySelector("title")?.textContent,
        sets: [...document.querySelectorAll('template[id^="pieces-"]')].map((t) => t.id),
        choices: [...document.querySelectorAll("#piece-set option")].map((o) => o.value),
        visible: document.getElementById("piece-set").checkVisibility(),
      }));
    // What the board draws of a white king on e1: its picture, not its id.
    const kingPixels = async (page) => {
      // The pieces fade in after a redraw.
      await new Promise((done) => setTimeout(done, 400));
      const square = await squareCenter(page, "e1");
      const shot = await page.screenshot({
        clip: { x: square.x - 20, y: square.y - 20, width: 40, height: 40 },
        encoding: "base64",
      });
      return shot;
    };
    const { page, errors } = await openPage();
    await waitReady(page);
    const first = await shown(page);
    assert.deepEqual(
      { ...first, title: undefined },
      {
        kings: 1,
        sets: ["pieces-standard", "pieces-simple"],
        choices: ["standard", "simple"],
        visible: true,
        title: undefined,
      },
    );
    assert.match(first.title ?? "", /^cm-chessboard pieces/);
    const standardKing = await kingPixels(page);

    await page.select("#piece-set", "simple");
    const simple = await shown(page);
    assert.equal(simple.kings, 1);
    assert.equal(simple.title, "Quorvex simple pieces");
    const simpleKing = await kingPixels(page);
    assert.notEqual(simpleKing, standardKing, "the board draws other pieces");
    await screenshot(page, "pieces-simple");
    await page.reload();
    await waitReady(page);
    assert.equal(await page.$eval("#piece-set", (s) => s.value), "simple");
    assert.equal((await shown(page)).title, "Quorvex simple pieces");
    assert.equal(await kingPixels(page), simpleKing);

    // A game kept by a build that offered a non-free set names it: the page
    // draws the standard set and keeps working.
    await page.evaluate(() => {
      for (let i = 0; i < localStorage.length; i += 1) {
        const key = localStorage.key(i);
        const value = JSON.parse(localStorage.getItem(key));
        if (value && typeof value === "object" && value.settings) {
          value.settings["piece-set"] = "staunty";
          localStorage.setItem(key, JSON.stringify(value));
        }
      }
    });
    await page.reload();
    await waitReady(page);
    const after = await shown(page);
    assert.equal(after.kings, 1);
    assert.match(after.title ?? "", /^cm-chessboard pieces/);
    assert.equal(await page.$eval("#piece-set", (s) => s.value), "standard");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("New game asks first; resign; a draw offered is taken only by an engine clearly worse", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#strength", "depth:1");
    await drag(page, "e2", "e4");
    await waitMoves(page, 2);
    await page.click("#new-game");
    await page.waitForSelector("#confirm-new[open]");
    await page.click('#confirm-new button[value="keep"]');
    await waitIdle(page);
    assert.equal((await state(page)).moves.length, 2);
    await page.click("#offer-draw");
    await waitIdle(page);
    assert.equal(await text(page, "#note"), "Quorvex declines the draw.");
    await page.click("#resign");
    await page.waitForSelector("#confirm-new[open]");
    assert.equal(await text(page, "#confirm-new-text"), "Resign this game?");
    await page.click('#confirm-new button[value="discard"]');
    await waitIdle(page);
    assert.equal(await text(page, "#result"), "0-1 White resigns");
    // A game over goes without asking.
    await page.click("#new-game");
    await waitIdle(page);
    assert.deepEqual((await state(page)).moves, []);

    await loadSetup(page, "3qk3/8/8/8/8/8/8/3QKQ2 w - - 0 1", "");
    await waitIdle(page);
    await page.click("#offer-draw");
    await waitIdle(page);
    assert.equal(await text(page, "#result"), "1/2-1/2 Draw agreed");
    await drag(page, "e2", "e4");
    await page.click("#new-game");
    await waitIdle(page);
    assert.equal(await page.$("#confirm-new[open]"), null);
    await page.click("#new-game");
    await waitIdle(page);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a hint shows the engine's move; a PGN imported comes back identical in its moves; the FEN copies", async () => {
    const { page, errors } = await openPage(server.url);
    await allowClipboard(page);
    await waitReady(page);
    await page.select("#strength", "depth:3");
    await page.click("#hint");
    await waitIdle(page);
    const best = nativeBestMove(3, new Chess().fen());
    const san = new Chess().move(best).san;
    assert.equal(await text(page, "#note"), `Hint: ${san}`);
    const hinted = await page.$$eval("#board .marker-hint", (marks) => marks.length);
    assert.equal(hinted, 2);

    const game = new Chess("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    for (const move of ["Bb5", "a6", "Ba4", "Nf6", "O-O"]) game.move(move);
    game.setHeader("White", "Anna");
    game.setHeader("Black", "Ben");
    await page.select("#engine-side", "none");
    if (!(await page.$eval("#setup", (d) => d.open))) await page.click("#setup summary");
    await page.$eval("#pgn-text", (area, pgn) => (area.value = pgn), game.pgn());
    await page.click("#pgn-form button");
    await waitIdle(page);
    const s = await state(page);
    assert.deepEqual(
      s.moves,
      game.history({ verbose: true }).map((m) => m.lan),
    );
    const pgn = await downloadedPgn(page);
    const back = new Chess();
    back.loadPgn(pgn);
    assert.deepEqual(back.history(), game.history());
    assert.equal(back.getHeaders().White, "Anna");
    assert.equal(back.getHeaders().FEN, game.getHeaders().FEN);

    await page.click("#copy-fen");
    await page.waitForFunction(() => document.getElementById("note").textContent.startsWith("FEN"));
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, game.fen());
    // The game imported is in progress: importing again asks first, and a
    // PGN the page cannot read is refused before any question.
    await page.click("#pgn-form button");
    await page.waitForSelector("#confirm-new[open]");
    await page.click('#confirm-new button[value="keep"]');
    await page.$eval("#pgn-text", (area) => (area.value = "1. e4 e5 2. Qh6"));
    await page.click("#pgn-form button");
    await waitIdle(page);
    assert.match(await alertShown(page), /PGN refused/);
    assert.deepEqual((await state(page)).moves, s.moves);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("after a short game, the review draws the evaluation, marks the blunder with the better move, and goes to a move clicked", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    await loadSetup(page, "", "f2f3 e7e5 g2g4");
    await waitIdle(page);
    await drag(page, "d8", "h4");
    await waitMoves(page, 4);
    assert.equal(await text(page, "#result"), "0-1 Black mates");
    await page.click("#review-button");
    await page.waitForFunction(() => self.quorvexPage.review() !== null, { timeout: 60000 });
    await waitIdle(page);
    const review = await page.evaluate(() => self.quorvexPage.review());
    assert.equal(review.scores.length, 5);
    assert.equal(review.scores[4], -1000);
    const blunder = review.marks.find((m) => m.ply === 3);
    assert.equal(blunder.kind, "blunder");
    assert.notEqual(blunder.better, "g2g4");
    assert.equal(await page.$$eval("#review-graph polyline", (lines) => lines.length), 1);
    assert.match(await text(page, "#review-marks"), /2\. g4\?\? blunder; better/);
    assert.match(await text(page, "#moves"), /g4\?\?/);
    const box = await (await page.$("#review-graph")).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    assert.equal((await state(page)).view, 2);
    await screenshot(page, "review");
    // quorvex-tools analyse marks the same move of the downloaded game, in
    // a form chess.js reads back with its evaluations.
    const scratch = mkdtempSync(join(tmpdir(), "quorvex-analyse-"));
    writeFileSync(join(scratch, "game.pgn"), await page.evaluate(() => self.quorvexPage.pgn()));
    const annotated = execFileSync(toolsBin, ["analyse", join(scratch, "game.pgn"), "5"], {
      encoding: "utf8",
    });
    rmSync(scratch, { recursive: true, force: true });
    assert.match(annotated, /2\. g4 \$4 \{\[%eval #-1\]\} \(2\. \S+\) Qh4#/);
    const replay = new Chess();
    replay.loadPgn(annotated);
    assert.equal(replay.history().length, 4);
    assert.equal(replay.getComments().length, 3);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the board grows to the screen's height, and a phone held sideways shows all of it", async () => {
    const cases = [
      { name: "desktop", viewport: { width: 1920, height: 1080 }, least: 900 },
      {
        name: "phone sideways",
        viewport: { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
        least: 250,
      },
    ];
    for (const c of cases) {
      const { page, errors } = await openPage(fileUrl, { viewport: c.viewport });
      await waitReady(page);
      const box = await page.$eval("#board", (b) =>
        JSON.parse(JSON.stringify(b.getBoundingClientRect())),
      );
      assert.ok(box.width >= c.least, `${c.name}: the board ${box.width} px`);
      assert.ok(
        box.bottom <= c.viewport.height && box.top >= 0,
        `${c.name}: the board at ${box.top}-${box.bottom}`,
      );
      // An error message leaves the board where it is.
      await typeMove(page, "e7e4");
      await page.waitForFunction(() => !document.getElementById("alert").hidden);
      await page.evaluate(() => window.scrollTo(0, 0));
      const after = await page.$eval("#board", (b) => b.getBoundingClientRect().top);
      assert.equal(after, box.top, c.name);
      await screenshot(page, c.name.replace(" ", "-"));
      assert.deepEqual(errors, [], c.name);
      await page.close();
    }
  });

  test("served over http the page installs and works offline; sound is off until asked for", async () => {
    const { page, errors } = await openPage(server.url);
    await waitReady(page);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.display, "standalone");
    assert.ok(manifest.icons.some((icon) => icon.sizes === "512x512"));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await waitReady(page);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
    await page.setOfflineMode(true);
    await page.reload();
    await waitReady(page);
    await page.setOfflineMode(false);
    assert.equal(await page.$eval("#sound", (box) => box.checked), false);
    await page.click("#sound");
    await page.select("#engine-side", "none");
    await drag(page, "e2", "e4");
    await waitMoves(page, 1);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("axe-core finds no violations in the states a player meets", async () => {
    const axe = readFileSync(
      join(dirname(createRequire(import.meta.url).resolve("axe-core")), "axe.min.js"),
      "utf8",
    );
    const audit = async (page, name) => {
      await page.evaluate(axe);
      const result = await page.evaluate(() =>
        self.axe.run(document, { resultTypes: ["violations"] }),
      );
      const found = result.violations.map(
        (v) => `${v.id}: ${v.nodes.map((n) => n.target).join(", ")}`,
      );
      assert.deepEqual(found, [], name);
    };
    // From the server: axe reads the style sheets, which a page from disk
    // may not fetch.
    const { page, errors } = await openPage(server.url);
    await waitReady(page);
    await audit(page, "start");
    await page.select("#time-control", "custom");
    await page.click("#setup summary");
    await drag(page, "e2", "e4");
    await waitMoves(page, 2);
    await audit(page, "a game with a clock, the set-up open");
    await page.click("#new-game");
    await page.waitForSelector("#confirm-new[open]");
    await audit(page, "New game asking");
    await page.click('#confirm-new button[value="discard"]');
    await waitIdle(page);
    await page.select("#engine-side", "none");
    await loadSetup(page, "", "f2f3 e7e5 g2g4 d8h4");
    await waitIdle(page);
    await page.click("#review-button");
    await page.waitForFunction(() => self.quorvexPage.review() !== null, { timeout: 60000 });
    await waitIdle(page);
    await audit(page, "a game reviewed");
    // A change of isMobile or hasTouch reloads the page: each audit and
    // click waits until the game is restored.
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await waitReady(page);
    await audit(page, "phone");
    await page.setViewport({ width: 1100, height: 820 });
    await waitReady(page);
    // The analysis board with a line and its arrow, an arrow drawn by hand,
    // and all of it again in the dark theme.
    await page.click("#first-move");
    await page.waitForFunction(() => document.getElementById("previous-move").disabled);
    await page.click("#analyse-here");
    await page.waitForFunction(() => document.querySelector("#board .arrow-best") !== null);
    await rightDrag(page, "g1", "f3");
    await audit(page, "the analysis board, an arrow drawn");
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
    await audit(page, "dark, as the system");
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
    await page.select("#theme", "dark");
    await audit(page, "dark, chosen");
    await page.click("#analyse");
    await waitIdle(page);
    await drag(page, "e2", "e4").catch(() => {});
    await page.evaluate(() => document.getElementById("alert").hidden || true);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

// ---- What a player must be able to trust ----------------------------------

describe("the page keeps faith with the player", { skip }, () => {
  const clockOf = (page) => page.evaluate(() => self.quorvexPage.clock());
  const pause = (millis) => new Promise((done) => setTimeout(done, millis));

  async function chooseClock(page, minutes, increment) {
    await page.select("#time-control", "custom");
    await page.$eval("#custom-minutes", (input, value) => (input.value = value), String(minutes));
    await page.$eval(
      "#custom-increment",
      (input, value) => {
        input.value = value;
        input.dispatchEvent(new Event("change"));
      },
      String(increment),
    );
  }

  test("Take back during Quorvex's think stops its clock and gives back the move's increment", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await chooseClock(page, 10, 5);
    await drag(page, "e2", "e4");
    await page.waitForFunction(() => self.quorvexPage.state().thinking);
    await pause(300);
    await page.click("#take-back");
    await waitIdle(page);
    assert.deepEqual((await state(page)).moves, []);
    const first = await clockOf(page);
    await pause(1500);
    const later = await clockOf(page);
    // Back at the start with the engine playing Black: no clock runs, and
    // White has no increment for a move no longer on the board.
    assert.equal(later.running, null);
    assert.equal(later.b, first.b, "Black's clock stands still on White's turn");
    assert.ok(later.w <= 600000, `White's clock at ${later.w} ms`);
    assert.ok(later.b > 590000, `Black's clock at ${later.b} ms`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a second tab never wipes out the game: the newest is kept and the other tab follows it", async () => {
    const { page: a, errors } = await openPage(server.url);
    await waitReady(a);
    const { page: b } = await openPage(server.url, { sameVisitAs: a });
    await waitReady(b);
    await a.bringToFront();
    await a.select("#engine-side", "none");
    const moves = ["e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"];
    for (const [i, move] of moves.entries()) {
      await typeMove(a, move);
      await waitMoves(a, i + 1);
    }
    await b.bringToFront();
    await b.waitForFunction((n) => self.quorvexPage.state().moves.length === n, {}, moves.length);
    await waitIdle(b);
    assert.match(await text(b, "#note"), /another tab/);
    await b.click("#flip");
    await a.bringToFront();
    await a.reload();
    await waitReady(a);
    assert.deepEqual((await state(a)).moves, moves);
    assert.deepEqual(errors, []);
    await b.close();
    await a.close();
  });

  test("a piece clicked right after Quorvex's reply is taken, and a move made during its think is played after it", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#strength", "depth:1");
    await clickClick(page, "e2", "e4");
    await page.waitForFunction(() => self.quorvexPage.state().moves.length === 2, {
      polling: "raf",
    });
    await clickClick(page, "g1", "f3");
    await waitMoves(page, 3);
    assert.equal((await state(page)).moves[2], "g1f3");

    // A premove, played as soon as Quorvex has moved.
    await page.select("#strength", "time:1000");
    await waitIdle(page);
    const count = (await state(page)).moves.length;
    assert.equal(count % 2, 0, "White to move");
    const thinkingAfter = (plies) =>
      page.waitForFunction(
        (n) => {
          const s = self.quorvexPage.state();
          return s.moves.length === n && s.thinking;
        },
        {},
        plies,
      );
    await typeMove(page, "d2d4");
    await thinkingAfter(count + 1);
    await clickClick(page, "f1", "c4");
    assert.equal(await page.evaluate(() => self.quorvexPage.premove()), "f1c4");
    await thinkingAfter(count + 3);
    assert.equal((await state(page)).moves[count + 2], "f1c4");

    // One cancelled: a click on an empty square drops it.
    await clickClick(page, "b1", "c3");
    assert.equal(await page.evaluate(() => self.quorvexPage.premove()), "b1c3");
    const empty = await squareCenter(page, "h5");
    await page.mouse.click(empty.x, empty.y);
    assert.equal(await page.evaluate(() => self.quorvexPage.premove()), null);
    await waitMoves(page, count + 4);
    await pause(500);
    assert.equal((await state(page)).moves.length, count + 4, "nothing played for White");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a reload keeps the time already spent on the current move", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    await chooseClock(page, 0.5, 0);
    await typeMove(page, "e2e4");
    await waitMoves(page, 1);
    await pause(1500);
    const before = await clockOf(page);
    assert.equal(before.running, "b");
    await page.reload();
    await waitReady(page);
    const after = await clockOf(page);
    assert.equal(after.running, "b");
    assert.ok(after.b <= before.b, `Black's clock ${before.b} ms before, ${after.b} ms after`);
    assert.ok(after.b > before.b - 5000, `Black's clock ${after.b} ms after the reload`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a whole game on a clock: a take back in Quorvex's think, a premove, a reload mid-move, a second tab, an arrow, to the flag; then three lines of analysis and a shared link", async () => {
    const { page, errors } = await openPage(server.url);
    await allowClipboard(page);
    await waitReady(page);
    await chooseClock(page, 0.5, 0);
    const thinkingAt = (plies) =>
      page.waitForFunction(
        (n) => {
          const s = self.quorvexPage.state();
          return s.moves.length === n && s.thinking;
        },
        { polling: "raf" },
        plies,
      );

    // Taken back while Quorvex thinks: its clock stops, nothing runs on the
    // player's turn at the start.
    await drag(page, "e2", "e4");
    await thinkingAt(1);
    const tookBackInThink = await page.evaluate(() => {
      const thinking = self.quorvexPage.state().thinking;
      document.getElementById("take-back").click();
      return thinking;
    });
    assert.equal(tookBackInThink, true);
    await waitIdle(page);
    assert.deepEqual((await state(page)).moves, []);
    const afterTakeBack = await clockOf(page);
    await pause(1000);
    assert.deepEqual(await clockOf(page), afterTakeBack, "no clock runs after the take back");

    // A premove made in Quorvex's think, played as soon as it has replied.
    await typeMove(page, "d2d4");
    await thinkingAt(1);
    await clickClick(page, "g1", "f3");
    assert.equal(await page.evaluate(() => self.quorvexPage.premove()), "g1f3");
    await thinkingAt(3);
    assert.equal((await state(page)).moves[2], "g1f3");
    await waitMoves(page, 4);

    // A reload mid-move: the game and the time spent on the move are kept.
    await pause(1000);
    const before = await clockOf(page);
    const played = (await state(page)).moves;
    assert.equal(before.running, "w");
    await page.reload();
    await waitReady(page);
    const after = await clockOf(page);
    assert.deepEqual((await state(page)).moves, played);
    assert.equal(after.running, "w");
    assert.ok(after.w <= before.w && after.w > before.w - 5000, `${before.w} -> ${after.w} ms`);
    assert.equal(after.b, before.b, "Black's clock stands still on White's turn");

    // A second tab follows the game played in the first, and thinks for none.
    const { page: second, errors: secondErrors } = await openPage(server.url, {
      sameVisitAs: page,
    });
    await waitReady(second);
    assert.deepEqual((await state(second)).moves, played);
    await page.bringToFront();
    await typeMove(page, "e2e3");
    await waitMoves(page, 6);
    const six = (await state(page)).moves;
    await second.waitForFunction((n) => self.quorvexPage.state().moves.length === n, {}, 6);
    assert.deepEqual((await state(second)).moves, six);
    assert.match(await text(second, "#note"), /another tab/);
    assert.equal((await state(second)).thinking, false);
    assert.deepEqual(secondErrors, []);
    await second.close();

    // An arrow drawn on the board, and then the player's clock runs out.
    await page.bringToFront();
    await rightDrag(page, "f1", "d3");
    assert.equal((await page.$$("#board .arrow-success")).length, 1);
    await page.waitForFunction(() => document.body.dataset.state === "over", { timeout: 40000 });
    assert.equal(await text(page, "#result"), "0-1 White loses on time");
    assert.deepEqual((await state(page)).moves, six);
    await screenshot(page, "whole-game-flag");

    // The finished game analysed: three lines, each from a move of its own.
    await page.click("#analyse-here");
    if (await page.$("#confirm-new[open]"))
      await page.click('#confirm-new button[value="discard"]');
    await page.select("#analysis-lines", "3");
    if (!(await page.$eval("#analyse", (box) => box.checked))) await page.click("#analyse");
    await page.waitForFunction(() => document.querySelectorAll("#analysis-line li").length === 3, {
      timeout: 30000,
    });
    const lines = await page.$$eval("#analysis-line li", (items) =>
      items.map((item) => item.textContent),
    );
    const firsts = lines.map((line) => line.split(": ")[1].split(" ")[0]);
    assert.equal(new Set(firsts).size, 3, lines.join(" | "));
    await page.click("#analyse");
    await waitIdle(page);

    // Its link, opened in a page of its own, holds the same game.
    await page.click("#share");
    await page.waitForFunction(
      () => document.getElementById("note").textContent === "Link copied.",
    );
    const link = await page.evaluate(() => navigator.clipboard.readText());
    const { page: shared, errors: sharedErrors } = await openPage(link);
    await waitReady(shared);
    assert.deepEqual((await state(shared)).moves, six);
    assert.deepEqual(sharedErrors, []);
    await shared.close();
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("Load and Import ask before they replace a game in progress", async () => {
    const cases = [
      {
        name: "Load",
        submit: async (page) => loadSetup(page, "", "", { keepAsking: true }),
      },
      {
        name: "Import",
        submit: async (page) => {
          const open = await page.$eval("#setup", (details) => details.open);
          if (!open) await page.click("#setup summary");
          await page.$eval("#pgn-text", (area) => (area.value = "1. d4 d5 *"));
          await page.click("#pgn-form button");
        },
        after: ["d2d4", "d7d5"],
      },
    ];
    for (const c of cases) {
      const { page, errors } = await openPage();
      await waitReady(page);
      await page.select("#strength", "depth:1");
      await drag(page, "e2", "e4");
      await waitMoves(page, 2);
      const played = (await state(page)).moves;
      await c.submit(page);
      await page.waitForSelector("#confirm-new[open]", { timeout: 5000 });
      await page.click('#confirm-new button[value="keep"]');
      await waitIdle(page);
      assert.deepEqual((await state(page)).moves, played, `${c.name}: kept`);
      await c.submit(page);
      await page.waitForSelector("#confirm-new[open]", { timeout: 5000 });
      await page.click('#confirm-new button[value="discard"]');
      await waitIdle(page);
      assert.deepEqual((await state(page)).moves, c.after ?? [], `${c.name}: replaced`);
      assert.deepEqual(errors, [], c.name);
      await page.close();
    }
  });

  test("with a clock the Strength choice is off and says why", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    const strength = () =>
      page.$eval("#strength", (select) => ({
        disabled: select.disabled,
        reason: [...(select.getAttribute("aria-describedby") ?? "").split(" ")]
          .map((id) => document.getElementById(id))
          .filter((element) => element && !element.hidden)
          .map((element) => element.textContent)
          .join(" "),
      }));
    assert.equal((await strength()).disabled, false);
    await page.select("#time-control", "5+0");
    const off = await strength();
    assert.equal(off.disabled, true);
    assert.match(off.reason, /clock/i);
    await page.select("#time-control", "none");
    assert.deepEqual(await strength(), { disabled: false, reason: "" });
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("a FEN with move number 0 is read as move 1", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    await loadSetup(page, "4k3/8/8/8/8/8/8/R3K3 w Q - 0 0", "");
    await waitIdle(page);
    assert.equal((await state(page)).fen, "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
    await typeMove(page, "Ra8+");
    await waitMoves(page, 1);
    assert.match(await text(page, "#status"), /Check!/);
    assert.equal(await text(page, "#moves"), "1. Ra8+");
    const pgn = await page.evaluate(() => self.quorvexPage.pgn());
    assert.doesNotThrow(() => new Chess().loadPgn(pgn));
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the smaller promises: castling onto the rook, a typed promotion, plain PGN refusals, notes that go, moves announced", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    const moves = [
      // The king dropped on its own rook castles; a pawn's move to the last
      // rank typed without its piece opens the chooser.
      { fen: "4k3/8/8/8/8/8/8/4K2R w K - 0 1", play: ["e1", "h1"], want: ["e1g1"] },
      { fen: "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", play: ["e8", "a8"], want: ["e8c8"] },
      { fen: "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", type: "b8", choose: "wr", want: ["b7b8r"] },
    ];
    for (const c of moves) {
      await loadSetup(page, c.fen, "");
      await waitIdle(page);
      if (c.play) await drag(page, ...c.play);
      else {
        await typeMove(page, c.type);
        await page.waitForSelector(`.promotion-dialog-button[data-piece="${c.choose}"]`, {
          visible: true,
        });
        await page.click(`.promotion-dialog-button[data-piece="${c.choose}"]`);
      }
      await waitMoves(page, 1);
      assert.deepEqual((await state(page)).moves, c.want, c.fen);
    }

    // Refused PGN in plain words, and no note of an earlier import beside it.
    const pgns = [
      { text: "1. e4 e5 *\n\n1. d4 d5 *", alert: /holds 2 games/ },
      { text: "1. e4 e5 2. Nf3 ..", alert: /cannot be read at line 1/ },
    ];
    await page.$eval(
      "#pgn-text",
      (area) => (area.value = "1. e4 $1 {best by test} e5 (1... c5) *"),
    );
    await page.click("#pgn-form button");
    if (await page.$("#confirm-new[open]"))
      await page.click('#confirm-new button[value="discard"]');
    await waitIdle(page);
    assert.equal(
      await text(page, "#note"),
      "Imported 2 half-moves. Not kept: its comments, variations, annotation glyphs.",
    );
    for (const c of pgns) {
      await page.$eval("#pgn-text", (area, value) => (area.value = value), c.text);
      await page.click("#pgn-form button");
      assert.match(await alertShown(page), c.alert);
      assert.doesNotMatch(await alertShown(page), /Expected/);
      assert.equal(await text(page, "#note"), "");
    }

    // Stepping back is announced, and a piece clicked there says why nothing moves.
    await page.click("#first-move");
    assert.equal(await text(page, "#announce"), "The starting position.");
    await page.click("#next-move");
    assert.equal(await text(page, "#announce"), "After 1. e4.");
    await clickClick(page, "d7", "d5");
    assert.match(await text(page, "#note"), /earlier move is shown/);
    assert.deepEqual((await state(page)).moves, ["e2e4", "e7e5"]);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe("what a player of other sites' computer play expects", { skip }, () => {
  test("the opening's name under the board: by the position reached, through a transposition, kept off the book and stepped back", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    const opening = (expected) =>
      page.waitForFunction(
        (name) => document.getElementById("opening").textContent === name,
        { timeout: 10000 },
        expected,
      );
    await opening("");
    await drag(page, "e2", "e4");
    await waitMoves(page, 1);
    await opening("B00 King's Pawn Game");
    await clickClick(page, "c7", "c5");
    await waitMoves(page, 2);
    await opening("B20 Sicilian Defence");

    await loadSetup(page, "", "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4");
    await waitIdle(page);
    await opening("E20 Nimzo-Indian Defence");
    // The English's move order reaches the same position.
    await loadSetup(page, "", "c2c4 e7e6 b1c3 g8f6 d2d4 f8b4");
    await waitIdle(page);
    await opening("E20 Nimzo-Indian Defence");
    // A move no book plays keeps the name; the moves shown name their own.
    await typeMove(page, "h2h4");
    await waitMoves(page, 7);
    await opening("E20 Nimzo-Indian Defence");
    await page.click('#moves button[data-ply="2"]');
    await opening("A13 English Opening: Agincourt Defence");
    await page.click("#first-move");
    await opening("");
    await page.click("#last-move");
    await opening("E20 Nimzo-Indian Defence");
    await screenshot(page, "opening-name");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the page's engine searches the bench exactly as the native build does", async () => {
    const { page, errors } = await openPage();
    await waitReady(page);
    await page.select("#engine-side", "none");
    const nodes = (lines) => /^Total nodes: (\d+)/m.exec(lines.join("\n"))?.[1];
    const native = execFileSync(toolsBin, ["bench", "6"], { encoding: "utf8" }).split("\n");
    const web = await page.evaluate(() => self.quorvexPage.bench(6));
    assert.ok(nodes(native), native.join("\n"));
    assert.equal(nodes(web), nodes(native));
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("analysis with the line live, arrows and circles by hand, material, Copy PGN, a shared link, a random colour", async () => {
    const { page, errors } = await openPage(server.url);
    await allowClipboard(page);
    await waitReady(page);
    await page.select("#engine-side", "none");
    for (const [i, move] of ["e2e4", "d7d5", "e4d5"].entries()) {
      await typeMove(page, move);
      await waitMoves(page, i + 1);
    }
    assert.equal(await text(page, '.material[data-side="w"] [aria-hidden]'), "♟ +1");
    assert.equal(
      await text(page, '.material[data-side="w"] .visually-hidden'),
      "White has taken pawn, 1 ahead.",
    );
    assert.equal(await text(page, '.material[data-side="b"]'), "");

    // The analysis: its line, the evaluation bar and the best move's arrow,
    // again after a move made while it runs.
    // Three lines, each from a move of its own, the best one's first move
    // as the arrow and its score on the bar.
    const analysis = async () => {
      await page.waitForFunction(
        () =>
          document.querySelectorAll("#analysis-line li").length === 3 &&
          document.querySelector("#board .arrow-best") !== null,
        { timeout: 30000 },
      );
      return page.evaluate(() => ({
        lines: [...document.querySelectorAll("#analysis-line li")].map((li) => li.textContent),
        bar: !document.getElementById("eval-bar").hidden,
        arrow: document.querySelector("#board .arrow-best").dataset.arrow,
        state: document.body.dataset.state,
      }));
    };
    await page.select("#analysis-lines", "3");
    await page.click("#analyse");
    const first = await analysis();
    assert.equal(first.bar, true);
    assert.equal(first.state, "analysing");
    const firstMoves = first.lines.map((line) => {
      assert.match(line, /^Depth \d+, [-+]?\d+\.\d\d: /);
      return line.split(": ")[1].split(" ")[0];
    });
    assert.equal(new Set(firstMoves).size, 3, first.lines.join(" | "));
    const chess = new Chess(fenAfter(["e2e4", "d7d5", "e4d5"]));
    const best = chess.move(firstMoves[0]);
    assert.equal(first.arrow, best.from + best.to, "the arrow is the best line's first move");
    await typeMove(page, "d8d5");
    await page.waitForFunction(() => self.quorvexPage.state().moves.length === 4);
    const second = await analysis();
    assert.notDeepEqual(second.lines, first.lines);
    await page.click("#analyse");
    await waitIdle(page);
    assert.equal(await page.$("#board .arrow-best"), null);
    assert.equal(await page.$eval("#eval-bar", (bar) => bar.hidden), true);

    // Arrows and circles with the right button, gone at a left click.
    await rightDrag(page, "g1", "f3");
    await rightDrag(page, "d5", "d5");
    assert.equal((await page.$$("#board .arrow-success")).length, 1);
    assert.equal((await page.$$("#board .marker-circle-success")).length, 1);
    const empty = await squareCenter(page, "h5");
    await page.mouse.click(empty.x, empty.y);
    assert.equal((await page.$$("#board .arrow-success")).length, 0);
    assert.equal((await page.$$("#board .marker-circle-success")).length, 0);

    // Copy PGN, and a shared link opened in a page of its own.
    await page.click("#copy-pgn");
    await page.waitForFunction(() => document.getElementById("note").textContent === "PGN copied.");
    const copied = new Chess();
    copied.loadPgn(await page.evaluate(() => navigator.clipboard.readText()));
    assert.deepEqual(copied.history(), ["e4", "d5", "exd5", "Qxd5"]);
    await page.click("#share");
    await page.waitForFunction(
      () => document.getElementById("note").textContent === "Link copied.",
    );
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(link, /#moves=e2e4\+d7d5\+e4d5\+d8d5$/);
    const { page: other, errors: otherErrors } = await openPage(link);
    await waitReady(other);
    assert.deepEqual((await state(other)).moves, ["e2e4", "d7d5", "e4d5", "d8d5"]);
    assert.equal(await other.$eval("#engine-side", (select) => select.value), "none");
    assert.equal(await other.evaluate(() => location.hash), "");
    assert.deepEqual(otherErrors, []);
    await other.close();

    // A random colour each new game: Quorvex takes one side, the board turns.
    await page.click("#random-colour");
    await page.click("#new-game");
    await page.click('#confirm-new button[value="discard"]');
    await waitIdle(page);
    const side = await page.$eval("#engine-side", (select) => select.value);
    assert.ok(["w", "b"].includes(side), side);
    if (side === "w") await waitMoves(page, 1);
    const y = async (square) => (await squareCenter(page, square)).y;
    assert.equal(
      (await y("a1")) > (await y("a8")),
      side === "b",
      "the player's side at the bottom",
    );
    assert.deepEqual(errors, []);
    await page.close();
  });
});
