#!/usr/bin/env bash
# "make release": everything a release publishes, in one folder (default
# dist/), built from the commit checked out and named by its version
# (cmake/version.cmake: X.Y.Z on a release's own commit, X.Y.Z-dev+gCOMMIT
# between releases):
#   quorvex-VERSION.tar.gz                  the source, as committed (git archive),
#                                           stamped with its version (version.txt)
#   quorvex_VERSION_amd64.deb               the Debian package
#   quorvex_VERSION_arm64.deb               the same for 64-bit ARM Linux
#   quorvex-VERSION-windows-x86_64.zip      the Windows programs
#   quorvex-VERSION-web.zip                 the browser page's folder
#   SHA256SUMS                              the checksums of the others
# (a development version's packages say "~dev" where the others say "-dev").
# The tree must hold no change that is not committed: the artefacts are built
# from the tarball alone, unpacked into a scratch folder, in fresh build
# folders configured by the presets and nothing else. Two runs on one commit
# give the same bytes: every file is dated by the commit (SOURCE_DATE_EPOCH).
#
#   tools/release.sh [--only ARTEFACT,...]   build (source deb arm64 windows web)
#   tools/release.sh --sign KEYID            sign DIST/SHA256SUMS with gpg
#                                            (SHA256SUMS.asc, detached)
#   tools/release.sh --bump major|minor|patch
#       the release commit: CHANGELOG.md's Unreleased section becomes the
#       new version's, dated today; the project() line gets the version; the
#       commit is tagged vX.Y.Z. Then "make release" builds it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dist=${DIST:-dist}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
everything="source deb arm64 windows web"

say() { echo "release: $*"; }
die() {
  echo "release: $*" >&2
  exit 1
}

# Refuses a tree with changes not committed, untracked files included: what
# is built must be what the commit holds.
require_clean_tree() {
  git rev-parse --verify -q HEAD >/dev/null || die "not a git checkout with a commit"
  local changes
  changes=$(git status --porcelain --untracked-files=all)
  if [ -n "$changes" ]; then
    echo "release: the tree has changes that are not committed; commit or remove them first:" >&2
    echo "$changes" | sed 's/^/    /' >&2
    exit 1
  fi
}

projectVersion() {
  sed -n 's/^project(Quorvex VERSION \([0-9]*\.[0-9]*\.[0-9]*\) .*/\1/p' CMakeLists.txt
}

# ---- --bump: the release commit ----
bump() {
  local part=$1 current major minor patch next today
  require_clean_tree
  current=$(projectVersion)
  [ -n "$current" ] || die "no project(Quorvex VERSION X.Y.Z ...) line in CMakeLists.txt"
  IFS=. read -r major minor patch <<<"$current"
  case "$part" in
    major) next="$((major + 1)).0.0" ;;
    minor) next="$major.$((minor + 1)).0" ;;
    patch) next="$major.$minor.$((patch + 1))" ;;
    *) die "--bump takes major, minor or patch, not '$part'" ;;
  esac
  grep -q "^## \[$next\]" CHANGELOG.md && die "CHANGELOG.md already has a section for $next"
  git rev-parse -q --verify "refs/tags/v$next" >/dev/null && die "the tag v$next exists already"
  # The Unreleased section must say something: a release of nothing is a mistake.
  awk '/^## \[Unreleased\]/ {inside = 1; next} /^## / {inside = 0} inside && /^- / {found = 1}
       END {exit found ? 0 : 1}' CHANGELOG.md ||
    die "CHANGELOG.md's Unreleased section lists no change to release"
  today=$(date -u +%Y-%m-%d)
  sed -i "s/^## \[Unreleased\]\$/## [Unreleased]\n\n## [$next] - $today/" CHANGELOG.md
  sed -i "s/^project(Quorvex VERSION $current /project(Quorvex VERSION $next /" CMakeLists.txt
  [ "$(projectVersion)" = "$next" ] || die "could not set the version in CMakeLists.txt"
  git commit -q -m "Release $next" -- CHANGELOG.md CMakeLists.txt
  git tag -a "v$next" -m "Quorvex $next"
  say "committed and tagged v$next; now: make release"
}

# ---- --sign: a detached OpenPGP signature of the checksums ----
sign() {
  local key=$1
  [ -f "$dist/SHA256SUMS" ] || die "no $dist/SHA256SUMS to sign (make release first)"
  command -v gpg >/dev/null 2>&1 || die "gpg is not installed (Debian package gnupg)"
  # Never sign checksums that the files beside them do not match.
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || die "$dist/SHA256SUMS does not match the files"
  rm -f "$dist/SHA256SUMS.asc"
  gpg --batch --yes --local-user "$key" --armor --detach-sign \
    --output "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS" || die "gpg could not sign with key '$key'"
  gpg --batch --verify "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS" 2>/dev/null ||
    die "the signature made does not verify"
  say "$dist/SHA256SUMS.asc, signed by $key"
}

# A zip of a folder that two runs make byte for byte alike: its files in
# one order, each dated by the commit, without the file system's other
# times (zip -X); a zip's local times are read as UTC.
reproducible_zip() {
  local parent=$1 name=$2 zip=$3 epoch=$4
  (cd "$parent" && find "$name" -exec touch -h -d "@$epoch" {} + &&
    find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 "$zip" -@)
}

# ---- the artefacts ----
build() {
  local wanted=$1 artefact
  for artefact in $wanted; do
    case " $everything " in *" $artefact "*) ;; *) die "no artefact '$artefact' (one of: $everything)" ;; esac
  done
  want() { case " $wanted " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }

  local tools="git cmake" command
  want deb && tools="$tools g++ cpack dpkg-deb dpkg-shlibdeps file"
  want arm64 && tools="$tools aarch64-linux-gnu-g++ cpack dpkg-deb"
  want windows && tools="$tools x86_64-w64-mingw32-g++-posix zip"
  want web && tools="$tools emcmake node npm zip"
  for command in $tools; do
    command -v "$command" >/dev/null 2>&1 || die "$command is not installed; .ci/run lists the Debian packages"
  done
  require_clean_tree
  local work version epoch debianVersion src
  work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-release.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
  umask 022
  cmake -DSOURCE="$root" -DOUT="$work/version.txt" -P cmake/version.cmake
  version=$(sed -n 1p "$work/version.txt")
  epoch=$(sed -n 2p "$work/version.txt")
  debianVersion=${version/-dev+/\~dev+}
  export SOURCE_DATE_EPOCH=$epoch
  say "Quorvex $version, commit $(git rev-parse --short=12 HEAD) of $(date -u -d "@$epoch" +%Y-%m-%d)"
  if [[ $version == *-dev* ]]; then
    grep -q '^## \[Unreleased\]' CHANGELOG.md || die "CHANGELOG.md has no Unreleased section"
  else
    grep -q "^## \[$version\]" CHANGELOG.md || die "CHANGELOG.md has no entry for $version"
  fi

  rm -rf "$dist"
  mkdir -p "$dist"
  dist=$(cd "$dist" && pwd)

  # The source, and the only thing the rest is built from.
  local tarball="quorvex-$version.tar.gz"
  git archive --format=tar.gz --prefix="quorvex-$version/" --add-file="$work/version.txt" \
    -o "$work/$tarball" HEAD
  want source && cp "$work/$tarball" "$dist/"
  tar -xzf "$work/$tarball" -C "$work"
  src="$work/quorvex-$version"
  cd "$src"

  if want deb; then
    say "the Debian package"
    cmake --preset release -DQUORVEX_TESTS=OFF >/dev/null
    cmake --build build -j "$jobs" >/dev/null
    (cd build && cpack -G DEB >/dev/null)
    cp "build/quorvex_${debianVersion}_$(dpkg --print-architecture).deb" "$dist/"
  fi
  if want arm64; then
    say "the Debian package for arm64"
    cmake --preset arm64 >/dev/null
    cmake --build build-arm64 -j "$jobs" >/dev/null
    (cd build-arm64 && cpack -G DEB >/dev/null)
    cp "build-arm64/quorvex_${debianVersion}_arm64.deb" "$dist/"
  fi
  if want windows; then
    say "the Windows zip"
    cmake --preset windows >/dev/null
    cmake --build build-windows -j "$jobs" >/dev/null
    cp "build-windows/quorvex-$version-windows-x86_64.zip" "$dist/"
  fi
  if want web; then
    say "the web page's zip"
    # The page's npm packages as the committed lock file names them.
    npm ci --no-audit --no-fund --prefer-offline >/dev/null
    JOBS=$jobs bash web/build.sh "$src/build-web" >/dev/null
    local webName="quorvex-$version-web"
    mkdir -p "$work/web"
    cp -r "$src/build-web" "$work/web/$webName"
    rm -rf "$work/web/$webName/test-artifacts"
    sed "s/@QUORVEX_VERSION@/$version/" packaging/web/README.txt.in >"$work/web/$webName/README.txt"
    cp CHANGELOG.md "$work/web/$webName/CHANGELOG.md"
    reproducible_zip "$work/web" "$webName" "$dist/$webName.zip" "$epoch"
  fi

  cd "$dist"
  find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort | xargs -r sha256sum -- >SHA256SUMS
  say "$dist/"
  cat SHA256SUMS
}

case "${1:-}" in
  --bump) bump "${2:?--bump takes major, minor or patch}" ;;
  --sign) sign "${2:?--sign takes the key to sign with}" ;;
  --only) build "$(echo "${2:?--only takes a list of artefacts}" | tr ',' ' ')" ;;
  "") build "$everything" ;;
  *) die "unknown argument '$1'; usage: release.sh [--only A,B | --sign KEYID | --bump major|minor|patch]" ;;
esac
