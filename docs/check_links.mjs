// Checks every link and image of the built manual (node docs/build.mjs OUT):
// a relative href or src must name a file of OUT, and a fragment an id of its
// page. Links that leave the manual (http:, https:, mailto:) are not
// followed: the check needs no network. One line per broken link, then the
// count; exit 1 when there is any.
//
//   node docs/check_links.mjs [OUT]      (default build-docs)
import fs from "node:fs";
import path from "node:path";

function htmlFiles(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) return htmlFiles(full);
    return entry.name.endsWith(".html") ? [full] : [];
  });
}

const decode = (text) =>
  text
    .replaceAll("&quot;", '"')
    .replaceAll("&lt;", "<")
    .replaceAll("&gt;", ">")
    .replaceAll("&amp;", "&");

const ids = new Map();
function idsOf(file) {
  if (!ids.has(file)) {
    const html = fs.readFileSync(file, "utf8");
    ids.set(file, new Set(Array.from(html.matchAll(/\sid="([^"]*)"/g), (m) => decode(m[1]))));
  }
  return ids.get(file);
}

export function brokenLinks(out) {
  const broken = [];
  for (const file of htmlFiles(out)) {
    const html = fs.readFileSync(file, "utf8");
    for (const [, , raw] of html.matchAll(/\s(href|src)="([^"]*)"/g)) {
      const target = decode(raw);
      if (/^[a-z][a-z0-9+.-]*:/i.test(target)) continue;
      const [name, fragment] = target.split("#");
      const page = name === "" ? file : path.resolve(path.dirname(file), decodeURI(name));
      const where = path.relative(out, file);
      if (!fs.existsSync(page) || !fs.statSync(page).isFile()) {
        broken.push(`${where}: no file for '${target}'`);
      } else if (fragment !== undefined && fragment !== "" && page.endsWith(".html")) {
        if (!idsOf(page).has(decodeURIComponent(fragment)))
          broken.push(`${where}: no '#${fragment}' in ${path.relative(out, page)}`);
      }
    }
  }
  return broken;
}

const out = path.resolve(process.argv[2] ?? "build-docs");
if (!fs.existsSync(out)) {
  process.stderr.write(`check_links: no manual in ${out} (make docs builds it)\n`);
  process.exit(2);
}
const broken = brokenLinks(out);
for (const line of broken) process.stdout.write(`${line}\n`);
process.stdout.write(
  broken.length === 0 ? `links: all good in ${out}\n` : `links: ${broken.length} broken\n`,
);
process.exitCode = broken.length === 0 ? 0 : 1;
