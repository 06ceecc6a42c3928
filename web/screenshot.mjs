// Takes the README's pictures of the page: a short game played with a clock
// at a named level, ended by mate, and its review, in the light theme; then
// the same in the dark theme as a system set to dark gets it, with the simple
// pieces and an arrow drawn on the board.
//   node web/screenshot.mjs [FILE]   (default web/screenshot.png; the dark
//                                     one beside it, FILE-dark.png)
// Environment: QUORVEX_WEB_DIR (default build-web/), CHROMIUM.
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { findChromium, launchChromium } from "./test/chromium.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const webDir = resolve(process.env.QUORVEX_WEB_DIR ?? join(root, "build-web"));
const output = resolve(process.argv[2] ?? join(root, "web", "screenshot.png"));
const darkOutput = output.replace(/(\.png)?$/, "-dark.png");
// Both sides played by hand, so the picture is the same at every run.
const moves = ["e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"];

const chromiumPath = findChromium();
if (!chromiumPath || !existsSync(join(webDir, "index.html"))) {
  console.error("screenshot.mjs: needs Chromium and the page (make web)");
  process.exit(1);
}

const settled = (page) =>
  page.waitForFunction(
    () => {
      const s = self.quorvexPage?.state();
      return (
        s?.ready &&
        !s.thinking &&
        ["waiting", "over"].includes(document.body.dataset.state) &&
        document.getElementById("board").dataset.shown === s.board.split(" ")[0]
      );
    },
    { timeout: 60000 },
  );

async function drag(page, from, to) {
  const centre = async (square) => {
    await page.$eval("#board", (element) => element.scrollIntoView({ block: "nearest" }));
    const box = await (await page.$(`#board rect[data-square="${square}"]`)).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const a = await centre(from);
  const b = await centre(to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await page.mouse.up();
}

const chromium = await launchChromium(chromiumPath);
try {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1280, height: 820 });
  await page.goto(pathToFileURL(join(webDir, "index.html")).href);
  await settled(page);
  await page.select("#engine-side", "none");
  const club = await page.$$eval(
    "#level option",
    (options) => options.find((option) => option.textContent.startsWith("Club")).value,
  );
  await page.select("#level", club);
  await page.select("#time-control", "10+5");
  for (const [index, move] of moves.entries()) {
    await drag(page, move.slice(0, 2), move.slice(2, 4));
    await page.waitForFunction((n) => self.quorvexPage.state().moves.length >= n, {}, index + 1);
    await settled(page);
  }
  await page.click("#review-button");
  await page.waitForFunction(() => self.quorvexPage.review() !== null, { timeout: 60000 });
  await settled(page);
  await page.mouse.move(0, 0);
  // The board's pieces fade in and slide for a moment after each change.
  await new Promise((done) => setTimeout(done, 600));
  await page.screenshot({ path: output });
  console.log(`screenshot.mjs: ${output}`);

  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
  await page.select("#piece-set", "simple");
  const centre = async (square) => {
    const box = await (await page.$(`#board rect[data-square="${square}"]`)).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const from = await centre("c4");
  const to = await centre("f7");
  await page.mouse.move(from.x, from.y);
  await page.mouse.down({ button: "right" });
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up({ button: "right" });
  await page.mouse.move(0, 0);
  await new Promise((done) => setTimeout(done, 600));
  await page.screenshot({ path: darkOutput });
  console.log(`screenshot.mjs: ${darkOutput}`);
} finally {
  await chromium.close();
}
