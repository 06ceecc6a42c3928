// Assembles the page's folder from the compiled engine and the web sources:
//   node assemble.mjs ENGINE_JS OUT_DIR
// Everything the page loads is a classic script, a style sheet or inline SVG,
// because a page opened from disk (file://) may not load module scripts, fetch
// files or start a worker from a file: the engine's worker source travels as a
// string and is started from a Blob URL, and the board's sprites, which
// cm-chessboard would fetch, are put into the page where it looks for them.
import { build, transform } from "esbuild";
import { createHash } from "node:crypto";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const [engineJs, out, version] = process.argv.slice(2);
if (!engineJs || !out || !version) {
  console.error("usage: node assemble.mjs ENGINE_JS OUT_DIR VERSION");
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

mkdirSync(out, { recursive: true });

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
  legalComments: "eof",
  logLevel: "warning",
});

const css = (
  await transform(
    [
      join(board, "assets", "chessboard.css"),
      join(board, "assets", "extensions", "markers", "markers.css"),
      join(board, "assets", "extensions", "arrows", "arrows.css"),
      join(board, "assets", "extensions", "promotion-dialog", "promotion-dialog.css"),
      join(web, "style.css"),
    ]
      .map((path) => read(path).replace(/\/\*# sourceMappingURL=.*\*\//g, ""))
      .join("\n"),
    { loader: "css", minify: true },
  )
).code;
writeFileSync(join(out, "style.css"), css);

// The sprites in the wrappers cm-chessboard fills itself when it can fetch;
// finding them there, it fetches nothing. The files are copied as well.
// Each piece set is in the page as a template, inert until chosen: the page
// copies the chosen one into the sprite's wrapper (their pieces share their
// ids, so only one may be live at a time). The page reads them nowhere else,
// so no copy of them is written beside it.
// Only sets under a free licence: the package's standard set and our own
// simple one; the package's Staunty set forbids commercial use (CC BY-NC-SA
// 4.0), which the page's MIT licence cannot pass on.
const pieceSets = {
  standard: join(board, "assets", "pieces", "standard.svg"),
  simple: join(web, "pieces-simple.svg"),
};
const markersSvg = join(board, "assets", "extensions", "markers", "markers.svg");
const arrowsSvg = join(board, "assets", "extensions", "arrows", "arrows.svg");
const svgOf = (path) => read(path).replace(/^<\?xml[^>]*\?>\s*/, "");
const wrapper = (id, content) =>
  `<div id="${id}" aria-hidden="true" style="transform: scale(0); position: absolute">${content}</div>`;
const inline = (id, path) => wrapper(id, svgOf(path));
const sprites = [
  wrapper("cm-chessboard-sprite", ""),
  ...Object.entries(pieceSets).map(
    ([name, path]) => `<template id="pieces-${name}">${svgOf(path)}</template>`,
  ),
  inline("cm-chessboard-markers", markersSvg),
  inline("cm-chessboard-arrows", arrowsSvg),
].join("\n");
const page = read(join(web, "index.html"));
const placeholder = "<!-- piece and marker sprites -->";
const versionPlaceholder = "<!-- version -->";
for (const mark of [placeholder, versionPlaceholder]) {
  if (!page.includes(mark)) throw new Error(`index.html lacks ${mark}`);
}
writeFileSync(
  join(out, "index.html"),
  page.replace(placeholder, () => sprites).replace(versionPlaceholder, () => version),
);
copyFileSync(join(web, "..", "LICENSE"), join(out, "LICENSE.txt"));
copyFileSync(markersSvg, join(out, "markers.svg"));
copyFileSync(arrowsSvg, join(out, "arrows.svg"));

writeFileSync(
  join(out, "LICENSES.txt"),
  [
    "Quorvex's page bundles these packages, under their own licences:",
    "",
    "cm-chessboard (the board). Its standard piece set is under its own licence,",
    "CC BY-SA 3.0, stated in a note at the top of its sprite in index.html:",
    read(join(board, "LICENSE")),
    "chess.js (notation and PGN):",
    read(join(packageFolder("chess.js"), "LICENSE")),
    "Quorvex's own simple piece set and its list of openings' names are part of",
    "Quorvex, under its MIT licence (LICENSE.txt).",
    "",
    "emscripten (the JavaScript run-time around the engine's WebAssembly module in",
    "engine-worker.js): copyright 2010-2022 the Emscripten authors, under the MIT licence",
    "(the text of cm-chessboard's licence above, with this copyright line) or the",
    "University of Illinois/NCSA Open Source License. Of the C and C++ libraries the",
    "module links, musl is under the MIT licence (copyright 2005-2020 Rich Felker, et al.),",
    "libc++ and libc++abi under the Apache License 2.0 with LLVM Exceptions, which asks",
    "no notice in compiled programs.",
    "",
  ].join("\n"),
);

// Installable from a server: the manifest, its icons, and a service worker
// that keeps every file of the folder, named by a hash of them all so that a
// new build replaces the old cache. A page opened from disk registers none.
for (const name of ["icon.svg", "icon-192.png", "icon-512.png"])
  copyFileSync(join(web, name), join(out, name));
writeFileSync(
  join(out, "manifest.webmanifest"),
  JSON.stringify(
    {
      name: "Quorvex",
      short_name: "Quorvex",
      description: "Play chess against the Quorvex engine, offline in the browser.",
      start_url: "./index.html",
      scope: "./",
      display: "standalone",
      background_color: "#f4f4f2",
      theme_color: "#2f5d8a",
      icons: [
        { src: "icon-192.png", sizes: "192x192", type: "image/png" },
        { src: "icon-512.png", sizes: "512x512", type: "image/png", purpose: "any maskable" },
        { src: "icon.svg", sizes: "any", type: "image/svg+xml" },
      ],
    },
    null,
    2,
  ) + "\n",
);
const files = readdirSync(out, { recursive: true })
  .map(String)
  .filter((name) => !name.startsWith("test-artifacts") && name !== "service-worker.js")
  .filter((name) => statSync(join(out, name)).isFile())
  .sort();
const hash = createHash("sha256");
for (const name of files) hash.update(name).update(readFileSync(join(out, name)));
writeFileSync(
  join(out, "service-worker.js"),
  read(join(web, "service-worker.js"))
    .replace('"%FILES%"', JSON.stringify(["./", ...files.map((name) => `./${name}`)]))
    .replace("%VERSION%", hash.digest("hex").slice(0, 16)),
);
