#!/usr/bin/env bash
# The user's manual builds (docs/build.mjs: README.md, HACKING.md,
# CHANGELOG.md and docs/*.md into HTML) and none of its links is broken
# (docs/check_links.mjs: every relative link names a file of the manual, and
# every fragment a heading of its page).
#
# First the check itself is put to the test on a small tree: each broken link
# of the table must be reported, and the good ones not.
# Exit 0 pass, 1 fail, 77 skipped (node or markdown-it missing).
set -u
source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
if ! command -v node >/dev/null 2>&1 ||
  ! node -e 'require.resolve("markdown-it", { paths: [process.argv[1]] })' "$source_dir/docs" 2>/dev/null; then
  echo "skipped: the manual needs node and markdown-it (Debian package nodejs; npm ci at the top of the tree)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-docs.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
status=0

tree="$work/tree"
mkdir -p "$tree/docs" "$tree/web"
printf 'png' >"$tree/web/shot.png"
printf '# Top\n\n![shot](web/shot.png) [guide](docs/guide.md#two-words-here) [its section](#top)\n' >"$tree/README.md"
{
  printf "# Guide\n\n## Two words, here\n\n## Stockfish's scale\n\n"
  printf '[home](../README.md) [scale](#stockfishs-scale) [web](https://example.org/x#y)\n'
  printf '[gone](missing.md) [no such part](../README.md#nowhere) [lost picture](../web/none.png)\n'
  printf '[wrong part](#two-words) [a page of a lost tree](../../other.md)\n'
} >"$tree/docs/guide.md"
node "$source_dir/docs/build.mjs" --from "$tree" "$work/out" >/dev/null || status=1
node "$source_dir/docs/check_links.mjs" "$work/out" >"$work/check.out"
[ $? -eq 1 ] || { echo "FAIL: the check passed a manual with broken links"; status=1; }
# what must be reported (|) or not (!)
while IFS= read -r line; do
  [ -n "$line" ] || continue
  wanted=${line:0:1} text=${line:2}
  if grep -q -F -- "$text" "$work/check.out"; then found='|'; else found='!'; fi
  if [ "$found" != "$wanted" ]; then
    echo "FAIL: the link check, '$text' should $([ "$wanted" = '|' ] || echo 'not ')be reported:"
    sed 's/^/    /' "$work/check.out"
    status=1
  fi
done <<'EOF'
| docs/guide.html: no file for 'missing.html'
| docs/guide.html: no '#nowhere' in index.html
| docs/guide.html: no file for '../web/none.png'
| docs/guide.html: no '#two-words' in docs/guide.html
| docs/guide.html: no file for '../../other.html'
| links: 5 broken
! shot.png
! two-words-here
! #top'
! stockfishs-scale
! example.org
EOF

# The manual of the tree itself.
if ! node "$source_dir/docs/build.mjs" "$work/manual" >"$work/build.out" 2>&1; then
  echo "FAIL: the manual does not build:"
  cat "$work/build.out"
  status=1
elif ! node "$source_dir/docs/check_links.mjs" "$work/manual" >"$work/links.out"; then
  echo "FAIL: broken links in the manual:"
  cat "$work/links.out"
  status=1
else
  echo "manual: $(cat "$work/build.out"), $(tail -n 1 "$work/links.out" | sed "s| in .*||")"
fi
exit $status
