#!/usr/bin/env bash
# "make release": everything a release publishes, in one folder (default
# dist/), named by the one version, CMake's project version:
#   quorvex-VERSION.tar.gz                  the source, as committed (git archive)
#   quorvex_VERSION_ARCH.deb                the Debian package
#   quorvex-VERSION-windows-x86_64.zip      the Windows programs
#   quorvex-VERSION-web.zip                 the browser page's folder
#   SHA256SUMS                              the checksums of the four
# The source tarball is made from the commit checked out (HEAD); changes not
# committed are left out of it, and the script says so.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BUILD:-build}
windowsBuild=${WINDOWS_BUILD:-build-windows}
webBuild=${WEB_BUILD:-build-web}
dist=${DIST:-dist}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

version=$(sed -n 's/^project(Quorvex VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no project version in CMakeLists.txt" >&2; exit 1; }
grep -q "^## \[$version\]" CHANGELOG.md ||
  { echo "release: CHANGELOG.md has no entry for $version" >&2; exit 1; }
git rev-parse --verify -q HEAD >/dev/null || { echo "release: not a git checkout" >&2; exit 1; }
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: note: uncommitted changes are not in the source tarball"
fi

rm -rf "$dist"
mkdir -p "$dist"

git archive --format=tar.gz --prefix="quorvex-$version/" -o "$dist/quorvex-$version.tar.gz" HEAD

make --no-print-directory package BUILD="$build" JOBS="$jobs" >/dev/null
cp "$build/quorvex_${version}_$(dpkg --print-architecture).deb" "$dist/"

make --no-print-directory windows WINDOWS_BUILD="$windowsBuild" JOBS="$jobs" >/dev/null
cp "$windowsBuild/quorvex-$version-windows-x86_64.zip" "$dist/"

make --no-print-directory web WEB_BUILD="$webBuild" JOBS="$jobs" >/dev/null
webName="quorvex-$version-web"
stage=$(mktemp -d) || exit 1
trap 'rm -rf "$stage"' EXIT
cp -r "$webBuild" "$stage/$webName"
rm -rf "$stage/$webName/test-artifacts"
(cd "$stage" && cmake -E tar cf "$root/$dist/$webName.zip" --format=zip "$webName")

(cd "$dist" && sha256sum -- *.tar.gz *.deb *.zip >SHA256SUMS)
echo "release: $dist/"
(cd "$dist" && ls -l)
