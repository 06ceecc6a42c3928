#!/usr/bin/env bash
# The version a build says, through a release's life, in a throwaway clone:
# a development build names the next minor version and its commit; "release.sh
# --bump minor" makes the release commit (CHANGELOG.md's Unreleased section
# dated under the new version, the project() line set, a tag), whose build
# says the bare version; the next commit is a development build again; a
# source tarball says its stamp, or, made by plain git archive, its tag or
# its commit.
# And the refusals: a bump of a changed tree, of nothing unreleased, to a
# version that exists. Builds nothing: the version is what cmake/version.cmake
# reads, as every build does.
# Exit 0 pass, 1 fail, 77 skipped (git or cmake missing, not a git checkout).
set -u

. "$(dirname "$0")/lib/prerequisites.sh"
require_commands "Debian packages git, cmake" git cmake
source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
if ! git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "skipped: $source_dir is not a git checkout"
  exit 77
fi

. "$(dirname "$0")/lib/work.sh"
work_folder bump
export GIT_AUTHOR_NAME="Release test" GIT_AUTHOR_EMAIL="release-test@example.invalid"
export GIT_COMMITTER_NAME="Release test" GIT_COMMITTER_EMAIL="release-test@example.invalid"
clone="$work/clone"
git clone -q "$source_dir" "$clone"
git -C "$clone" checkout -q "$(git -C "$source_dir" rev-parse HEAD)"
git -C "$clone" tag -l | xargs -r git -C "$clone" tag -d >/dev/null
cd "$clone"
versionOf() { cmake -DSOURCE="${1:-$clone}" -P cmake/version.cmake | head -n 1; }
short() { git rev-parse --short=12 HEAD; }

IFS=. read -r major minor _ <<<"$(sed -n 's/^project(Quorvex VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
next="$major.$((minor + 1)).0"
after="$major.$((minor + 2)).0"

# ---- a development build, then the release ----
# So that there is something to release, whatever the tree's changelog holds.
sed -i "s/^## \[Unreleased\]\$/## [Unreleased]\n\n### Added\n\n- A change for the release test./" CHANGELOG.md
git commit -q -am "A change"
[ "$(versionOf)" = "$next-dev+g$(short)" ] || fail "a development build says '$(versionOf)', not $next-dev+g$(short)"

echo "stray" >stray-file
bash tools/release.sh --bump minor >"$work/log" 2>&1 && fail "--bump went ahead in a tree with an untracked file"
grep -q "not committed" "$work/log" || fail "--bump's refusal of a changed tree gives no reason: $(head -n 1 "$work/log")"
rm stray-file

bash tools/release.sh --bump minor >"$work/log" 2>&1 || fail "--bump minor failed: $(cat "$work/log")"
[ "$(versionOf)" = "$next" ] || fail "the release commit's build says '$(versionOf)', not $next"
# A shallow clone of the release has no parent to compare with: its tag tells.
git clone -q --depth 1 --branch "v$next" "file://$clone" "$work/shallow" 2>/dev/null
[ "$(versionOf "$work/shallow")" = "$next" ] || fail "a shallow clone of the release says '$(versionOf "$work/shallow")'"
[ "$(git log -1 --format=%s)" = "Release $next" ] || fail "the release commit is named '$(git log -1 --format=%s)'"
[ "$(git rev-parse "v$next^{commit}" 2>/dev/null)" = "$(git rev-parse HEAD)" ] || fail "no tag v$next on the release commit"
grep -q "^## \[$next\] - $(date -u +%Y-%m-%d)\$" CHANGELOG.md || fail "CHANGELOG.md has no section '## [$next] - today'"
# The Unreleased heading stays, empty, above the new section.
[ "$(grep -m 2 '^## ' CHANGELOG.md | tr '\n' '|')" = "## [Unreleased]|## [$next] - $(date -u +%Y-%m-%d)|" ] ||
  fail "CHANGELOG.md's first sections are not Unreleased (empty) then $next"
[ -z "$(git status --porcelain)" ] || fail "--bump left changes not committed: $(git status --porcelain)"

# A source tarball: the release's stamp, or git archive's commit.
git archive --format=tar --prefix=plain/ HEAD | tar -x -C "$work"
[ "$(versionOf "$work/plain")" = "$next" ] ||
  fail "a plain git archive of the tagged release says '$(versionOf "$work/plain")', not $next"
printf '%s\n%s\n' "$next" "$(git log -1 --format=%ct)" >"$work/plain/version.txt"
[ "$(versionOf "$work/plain")" = "$next" ] || fail "a tarball stamped $next says '$(versionOf "$work/plain")'"

bash tools/release.sh --bump minor >"$work/log" 2>&1 && fail "--bump went ahead with nothing unreleased"
grep -q "lists no change" "$work/log" || fail "--bump of nothing gives no reason: $(head -n 1 "$work/log")"
bash tools/release.sh --bump sideways >"$work/log" 2>&1 && fail "--bump sideways went ahead"

# ---- the next commit is a development build of the version after ----
echo "# after" >>README.md
git commit -q -am "After the release"
[ "$(versionOf)" = "$after-dev+g$(short)" ] || fail "the commit after the release says '$(versionOf)', not $after-dev+g$(short)"
rm -rf "$work/plain"
git archive --format=tar --prefix=plain/ HEAD | tar -x -C "$work"
[ "$(versionOf "$work/plain")" = "$after-dev+g$(short)" ] ||
  fail "a plain git archive after the release says '$(versionOf "$work/plain")', not $after-dev+g$(short)"
git tag "v$after"
sed -i "s/^## \[Unreleased\]\$/## [Unreleased]\n\n- Another change./" CHANGELOG.md
git commit -q -am "Another change"
bash tools/release.sh --bump minor >"$work/log" 2>&1 && fail "--bump went ahead to an existing tag v$after"

# The Debian changelog made from it: two releases of one day still date
# each entry later than the one below it, as dpkg's tools ask.
cat >"$work/CHANGELOG.md" <<'END'
## [Unreleased]

- Not yet.

## [1.1.0] - 2027-01-02

- Second.

## [1.0.0] - 2027-01-02

- First.

## [0.9.0] - 2026-12-25

- Before.
END
cmake -DIN="$work/CHANGELOG.md" -DOUT="$work/changelog" -DVERSION=1.1.0 -DEPOCH=0 \
  -DMAINTAINER="A <a@example.org>" -P cmake/debian_changelog.cmake ||
  fail "the Debian changelog could not be made"
dates=$(sed -n 's/^ -- .*  \(.*\)$/\1/p' "$work/changelog" | while read -r date; do date -u -d "$date" +%s; done)
[ "$(echo "$dates" | wc -l)" -eq 3 ] || fail "the Debian changelog has not its three releases: $(cat "$work/changelog")"
[ "$(echo "$dates" | sort -rnu)" = "$dates" ] ||
  fail "the Debian changelog's entries are not each later than the next: $(grep '^ --' "$work/changelog")"

[ $status -eq 0 ] && echo "versions: development $next-dev+g..., release $next, then $after-dev+g...; refusals as expected"
exit $status
