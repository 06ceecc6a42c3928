// Assembles the page's folder from the compiled engine and the web sources:
//   node assemble.mjs ENGINE_JS OUT_DIR
// Everything the page loads is a classic script, a style sheet or inline SVG,
// because a page opened from disk (file://) may not load module scripts, fetch
// files or start a worker from a file: the engine's worker source travels as a
// string and is started from a Blob URL, and the board's sprites, which
// cm-chessboard would fetch, are put into the page where it looks for them.
import { build } from "esbuild";
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const [engineJs, out] = process.argv.slice(2);
if (!engineJs || !out) {
  console.error("usage: node assemble.mjs ENGINE_JS OUT_DIR");
  process.exit(2);
}

const web = dirname(fileURLToPath(import.meta.url));
// The folder of an installed package, found as Node finds it: in the nearest
// node_modules up from web/, which in the npm workspace is the top one.
const packageFolder = (name) => {
  for (let folder = web; ; folder = dirname(folder)) {
    const candidate = join(folder, "node_modules", name);
    if (existsSync(join(candidate, "package.json"))) return candidate;
    if (dirname(folder) === folder) throw new Error(`${name} is not installed (npm ci)`);
  }
};
const board = packageFolder("cm-chessboard");
const read = (path) => readFileSync(path, "utf8");

mkdirSync(join(out, "pieces"), { recursive: true });

const workerSource = `${read(engineJs)}\n${read(join(web, "worker.js"))}`;
writeFileSync(
  join(out, "engine-worker.js"),
  `// The engine's worker: its source, WebAssembly module included, as one string.\n` +
    `self.quorvexWorkerSource = ${JSON.stringify(workerSource)};\n`,
);

await build({
  entryPoints: [join(web, "page.js")],
  outfile: join(out, "page.js"),
  bundle: true,
  minify: true,
  format: "iife",
  target: ["chrome100", "firefox100", "safari15"],
  legalComments: "inline",
  logLevel: "warning",
});

writeFileSync(
  join(out, "style.css"),
  [
    join(board, "assets", "chessboard.css"),
    join(board, "assets", "extensions", "markers", "markers.css"),
    join(board, "assets", "extensions", "promotion-dialog", "promotion-dialog.css"),
    join(web, "style.css"),
  ]
    .map((path) => read(path).replace(/\/\*# sourceMappingURL=.*\*\//g, ""))
    .join("\n"),
);

// The sprites in the wrappers cm-chessboard fills itself when it can fetch;
// finding them there, it fetches nothing. The files are copied as well.
const piecesSvg = join(board, "assets", "pieces", "standard.svg");
const markersSvg = join(board, "assets", "extensions", "markers", "markers.svg");
const inline = (id, path) =>
  `<div id="${id}" aria-hidden="true" style="transform: scale(0); position: absolute">` +
  read(path).replace(/^<\?xml[^>]*\?>\s*/, "") +
  "</div>";
const sprites = [
  inline("cm-chessboard-sprite", piecesSvg),
  inline("cm-chessboard-markers", markersSvg),
].join("\n");
const page = read(join(web, "index.html"));
const placeholder = "<!-- piece and marker sprites -->";
if (!page.includes(placeholder)) throw new Error(`index.html lacks ${placeholder}`);
writeFileSync(
  join(out, "index.html"),
  page.replace(placeholder, () => sprites),
);
copyFileSync(piecesSvg, join(out, "pieces", "standard.svg"));
copyFileSync(markersSvg, join(out, "markers.svg"));

writeFileSync(
  join(out, "LICENSES.txt"),
  [
    "Quorvex's page bundles these packages, under their own licences:",
    "",
    "cm-chessboard (the board; its piece sprite is CC BY-SA 3.0, see the note in the sprite):",
    read(join(board, "LICENSE")),
    "chess.js (notation and PGN):",
    read(join(packageFolder("chess.js"), "LICENSE")),
  ].join("\n"),
);
