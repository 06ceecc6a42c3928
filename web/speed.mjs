// The engine's speed in the page (WebAssembly in a worker in headless
// Chromium) against the native build on the same machine, in one run: the
// developer bench at one depth in each, alternately, best of a few rounds.
//   node web/speed.mjs [DEPTH] [ROUNDS]
// Environment: QUORVEX_TOOLS_BIN (default build/quorvex-tools),
// QUORVEX_WEB_DIR (default build-web/), CHROMIUM.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { findChromium, launchChromium } from "./test/chromium.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const toolsBin = process.env.QUORVEX_TOOLS_BIN ?? join(root, "build", "quorvex-tools");
const webDir = resolve(process.env.QUORVEX_WEB_DIR ?? join(root, "build-web"));
const depth = Number(process.argv[2] ?? 6);
const rounds = Number(process.argv[3] ?? 3);

// The bench's closing lines, as both builds print them.
function benchFigures(lines) {
  const figure = (label) =>
    Number(new RegExp(`^${label}: (\\d+)`, "m").exec(lines.join("\n"))?.[1]);
  return { nodes: figure("Total nodes"), millis: figure("Total time") };
}

function nativeBench() {
  const output = execFileSync(toolsBin, ["bench", String(depth)], { encoding: "utf8" });
  return benchFigures(output.split("\n"));
}

async function pageBench(page) {
  return benchFigures(await page.evaluate((d) => self.quorvexPage.bench(d), depth));
}

const nodesPerSecond = ({ nodes, millis }) => Math.round((nodes * 1000) / Math.max(millis, 1));

if (!existsSync(toolsBin) || !existsSync(join(webDir, "index.html"))) {
  console.error(`speed: needs ${toolsBin} (make build) and ${webDir}/index.html (make web)`);
  process.exit(2);
}
const chromiumPath = findChromium();
if (!chromiumPath) {
  console.error("speed: chromium is not installed");
  process.exit(2);
}

const chromium = await launchChromium(chromiumPath);
try {
  const page = await chromium.browser.newPage();
  await page.goto(pathToFileURL(join(webDir, "index.html")).href);
  await page.waitForFunction(() => self.quorvexPage?.state().ready, { timeout: 30000 });
  await page.select("#engine-side", "none");

  let native = null;
  let web = null;
  for (let round = 0; round < rounds; ++round) {
    const n = nativeBench();
    const w = await pageBench(page);
    if (n.nodes !== w.nodes) {
      console.error(`speed: the page searched ${w.nodes} nodes, the native build ${n.nodes}`);
      process.exit(1);
    }
    if (!native || n.millis < native.millis) native = n;
    if (!web || w.millis < web.millis) web = w;
  }
  console.log(`bench depth ${depth}, ${native.nodes} nodes, best of ${rounds}`);
  console.log(
    `native:      ${String(native.millis).padStart(7)} ms  ${nodesPerSecond(native)} nodes/s`,
  );
  console.log(`page (wasm): ${String(web.millis).padStart(7)} ms  ${nodesPerSecond(web)} nodes/s`);
  console.log(`page / native: ${(nodesPerSecond(web) / nodesPerSecond(native)).toFixed(2)}`);
} finally {
  await chromium.close();
}
