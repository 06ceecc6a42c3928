// Builds the user's manual into HTML: README.md as index.html, HACKING.md and
// CHANGELOG.md beside it, and every docs/*.md as docs/NAME.html, each a page
// of its own with the manual's contents at the top. markdown-it renders
// CommonMark with tables; markdown-it-anchor gives every heading the id by
// which the Markdown links to it (lowercase, punctuation dropped, blanks as
// hyphens). Links to .md files become links to their pages; any other file
// of the tree that a page links to or shows is copied beside it.
//
//   node docs/build.mjs [OUT]      (default build-docs)
//   node docs/build.mjs --from DIR OUT   the pages of another tree (tests)
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

// Loaded when the pages are built, so that a tree without them says so.
async function renderers() {
  try {
    const [{ default: MarkdownIt }, { default: anchor }] = await Promise.all([
      import("markdown-it"),
      import("markdown-it-anchor"),
    ]);
    return { MarkdownIt, anchor };
  } catch {
    process.stderr.write("docs: markdown-it is not installed (npm ci at the top of the tree)\n");
    process.exit(2);
  }
  return null;
}

const here = path.dirname(fileURLToPath(import.meta.url));

export function slug(text) {
  return text
    .trim()
    .toLowerCase()
    .replace(/[^\p{L}\p{N}\s_-]/gu, "")
    .replace(/\s/g, "-");
}

const escapeHtml = (text) =>
  text.replaceAll("&", "&amp;").replaceAll("<", "&lt;").replaceAll(">", "&gt;");

// The pages, by their Markdown source relative to the tree's top, in the
// order of the contents: the front door, the manual in reading order (any
// page not named here after those, by name), then the contributor's pages.
const READING_ORDER = [
  "install",
  "console",
  "gui",
  "web",
  "levels",
  "tools",
  "strength",
  "performance",
];
function sources(root) {
  const at = (name) => fs.existsSync(path.join(root, name));
  const docs = at("docs")
    ? fs
        .readdirSync(path.join(root, "docs"))
        .filter((name) => name.endsWith(".md"))
        .map((name) => name.slice(0, -3))
    : [];
  const rank = (name) => {
    const place = READING_ORDER.indexOf(name);
    return place < 0 ? READING_ORDER.length : place;
  };
  docs.sort((a, b) => rank(a) - rank(b) || a.localeCompare(b));
  return [
    ...(at("README.md") ? ["README.md"] : []),
    ...docs.map((name) => `docs/${name}.md`),
    ...["HACKING.md", "CHANGELOG.md"].filter(at),
  ];
}

const pageOf = (source) =>
  source === "README.md" ? "index.html" : source.replace(/\.md$/, ".html");

function titleOf(text, source) {
  const heading = /^# (.+)$/m.exec(text);
  return heading ? heading[1].trim() : source;
}

export function build(root, out, { MarkdownIt, anchor }) {
  const pages = sources(root);
  const copies = new Set();
  const markdown = new MarkdownIt({ html: false, linkify: false, typographer: false }).use(anchor, {
    slugify: slug,
  });
  // Relative links and images: .md to its page, other files copied.
  const rewrite = (source, target) => {
    if (/^[a-z][a-z0-9+.-]*:/i.test(target) || target.startsWith("#") || target === "")
      return target;
    const [file, fragment] = target.split("#");
    const inTree = path.posix.normalize(path.posix.join(path.posix.dirname(source), file));
    let result = file;
    if (file.endsWith(".md")) result = file.replace(/\.md$/, ".html");
    if (inTree === "README.md")
      result = path.posix.relative(path.posix.dirname(source), "index.html");
    else if (!file.endsWith(".md")) copies.add(inTree);
    return fragment === undefined ? result : `${result}#${fragment}`;
  };
  const contents = pages.map((source) => {
    const text = fs.readFileSync(path.join(root, source), "utf8");
    return { source, title: titleOf(text, source), text };
  });
  for (const page of contents) {
    const env = {};
    const tokens = markdown.parse(page.text, env);
    for (const token of tokens)
      for (const child of token.children ?? []) {
        for (const name of ["href", "src"]) {
          const value = child.attrGet(name);
          if (value !== null) child.attrSet(name, rewrite(page.source, value));
        }
      }
    const body = markdown.renderer.render(tokens, markdown.options, env);
    const up = path.posix.relative(path.posix.dirname(page.source), ".") || ".";
    const nav = contents
      .map((other) => {
        const href = path.posix.join(up, pageOf(other.source));
        return `<li><a href="${href}">${escapeHtml(other.title)}</a></li>`;
      })
      .join("");
    const html =
      `<!doctype html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n` +
      `<meta name="viewport" content="width=device-width, initial-scale=1">\n` +
      `<title>${escapeHtml(page.title)}</title>\n<link rel="stylesheet" href="${path.posix.join(up, "manual.css")}">\n` +
      `</head>\n<body>\n<nav><ul>${nav}</ul></nav>\n<main>\n${body}</main>\n</body>\n</html>\n`;
    const file = path.join(out, pageOf(page.source));
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, html);
  }
  fs.copyFileSync(path.join(here, "manual.css"), path.join(out, "manual.css"));
  for (const copy of copies) {
    const from = path.join(root, copy);
    if (!fs.existsSync(from) || !fs.statSync(from).isFile()) continue; // the link check names it
    fs.mkdirSync(path.dirname(path.join(out, copy)), { recursive: true });
    fs.copyFileSync(from, path.join(out, copy));
  }
  return contents.length;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = path.resolve(here, "..");
  if (args[0] === "--from") {
    root = path.resolve(args[1]);
    args.splice(0, 2);
  }
  const out = path.resolve(args[0] ?? "build-docs");
  fs.rmSync(out, { recursive: true, force: true });
  const count = build(root, out, await renderers());
  process.stdout.write(`docs: ${count} pages in ${out}\n`);
}
