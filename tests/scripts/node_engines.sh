#!/usr/bin/env bash
# package.json's "engines" tells the truth: the oldest Node.js it admits runs
# every package the workspace depends on directly (each by its own engines
# field), and so does the Node.js installed here. Debian 12's own nodejs, 18,
# is too old for ESLint 10.
# Exit 0 pass, 1 fail, 77 skipped (node or the npm packages not installed).
set -u

. "$(dirname "$0")/lib/prerequisites.sh"
require_commands "Debian package nodejs" node
source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
if [ ! -f "$source_dir/node_modules/semver/package.json" ]; then
  echo "skipped: the npm packages are not installed (npm ci at the top of the tree)"
  exit 77
fi
cd "$source_dir" && node --input-type=module - <<'SCRIPT'
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
const require = createRequire(`${process.cwd()}/`);
const semver = require("semver");
const read = (file) => JSON.parse(readFileSync(file, "utf8"));
const manifests = ["package.json", ...read("package.json").workspaces.map((w) => `${w}/package.json`)];
let failures = 0;
const fail = (text) => {
  console.log(`FAIL: ${text}`);
  failures += 1;
};
const ours = read("package.json").engines.node;
for (const file of manifests) {
  const range = read(file).engines?.node;
  if (range !== ours) fail(`${file} asks for Node.js '${range}', package.json for '${ours}'`);
}
const oldest = semver.minVersion(ours);
for (const file of manifests) {
  const manifest = read(file);
  for (const name of Object.keys({ ...manifest.dependencies, ...manifest.devDependencies })) {
    const wanted = read(`node_modules/${name}/package.json`).engines?.node;
    if (wanted && !semver.satisfies(oldest, wanted))
      fail(`${name} wants Node.js '${wanted}'; package.json admits ${oldest} ('${ours}')`);
  }
}
if (!semver.satisfies(process.versions.node, ours))
  fail(`this Node.js, ${process.versions.node}, is not one package.json admits ('${ours}')`);
if (failures === 0) console.log(`node engines: '${ours}' holds for every package, and for ${process.versions.node}`);
process.exit(failures === 0 ? 0 : 1);
SCRIPT
