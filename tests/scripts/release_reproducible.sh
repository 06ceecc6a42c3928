#!/usr/bin/env bash
# make release, run twice on one commit from two clones in two folders, gives
# the same bytes: the source tarball, both Debian packages, the Windows zip
# and, where emscripten is installed, the web page's zip. (diffoscope, where
# installed, shows what differs.) Then what the artefacts say: the Windows
# programs carry no link time and the version in their version resource,
# every artefact is named by the version the commit's build says; and the
# refusals: a change not committed, tracked or not, builds nothing.
# The clones hold the last commit: a change not yet committed is not tried.
# Exit 0 pass, 1 fail, 77 skipped (a tool missing, or not a git checkout).
set -u

. "$(dirname "$0")/lib/prerequisites.sh"
require_commands "Debian packages git, cmake, g++, dpkg-dev, file, zip, unzip, g++-mingw-w64-x86-64-posix, g++-aarch64-linux-gnu, binutils-mingw-w64-x86-64" \
  git cmake g++ cpack dpkg-deb dpkg-shlibdeps file zip unzip \
  x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump aarch64-linux-gnu-g++
source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
if ! git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "skipped: $source_dir is not a git checkout (a release is built from a commit)"
  exit 77
fi
artefacts=source,deb,arm64,windows
if [ -z "$(missing_commands emcmake node npm)" ] && [ -d "$source_dir/node_modules/cm-chessboard" ]; then
  artefacts=$artefacts,web
else
  echo "note: emscripten, node or the page's npm packages missing: the web zip is not compared"
fi

. "$(dirname "$0")/lib/work.sh"
work_folder reproducible
jobs=${JOBS:-4}

for run in one two; do
  # Different folders and a different depth, as two machines would have.
  clone="$work/$run/clone-of-$run"
  mkdir -p "$work/$run"
  git clone -q --no-hardlinks "$source_dir" "$clone" || { echo "FAIL: git clone"; exit 1; }
  git -C "$clone" checkout -q "$(git -C "$source_dir" rev-parse HEAD)"
  # A build folder left configured for this machine's processor only: a
  # release must not take its options.
  [ $run = one ] && cmake --preset release -S "$clone" -B "$clone/build" -DQUORVEX_NATIVE=ON >/dev/null
  if ! (cd "$clone" && JOBS=$jobs DIST="$work/dist-$run" bash tools/release.sh --only "$artefacts") \
    >"$work/release-$run.log" 2>&1; then
    echo "FAIL: make release (run $run):"
    sed 's/^/    /' "$work/release-$run.log" | tail -n 30
    exit 1
  fi
done

if ! cmp -s "$work/dist-one/SHA256SUMS" "$work/dist-two/SHA256SUMS"; then
  fail "two releases of one commit differ:"
  diff "$work/dist-one/SHA256SUMS" "$work/dist-two/SHA256SUMS" | sed 's/^/    /'
  for file in "$work"/dist-one/*; do
    name=$(basename "$file")
    cmp -s "$file" "$work/dist-two/$name" && continue
    if command -v diffoscope >/dev/null 2>&1; then
      diffoscope --text - "$file" "$work/dist-two/$name" 2>/dev/null | head -n 40 | sed 's/^/    /'
    else
      echo "    $name: first differing bytes $(cmp -l "$file" "$work/dist-two/$name" | head -n 3 | tr '\n' ' ')"
    fi
  done
else
  echo "reproducible: $(wc -l <"$work/dist-one/SHA256SUMS") artefacts byte for byte alike ($artefacts)"
fi

# Every artefact named by the version the commit's build says.
version=$(cmake -DSOURCE="$work/one/clone-of-one" -P "$source_dir/cmake/version.cmake" | head -n 1)
debianVersion=${version/-dev+/\~dev+}
expected="quorvex-$version-windows-x86_64.zip
quorvex-$version.tar.gz
quorvex_${debianVersion}_amd64.deb
quorvex_${debianVersion}_arm64.deb"
case ",$artefacts," in *,web,*) expected="quorvex-$version-web.zip
$expected" ;; esac
named=$(awk '{print $2}' "$work/dist-one/SHA256SUMS")
[ "$named" = "$expected" ] || fail "the artefacts are not named by version $version: $(echo $named)"
(cd "$work/dist-one" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"
tar -xzOf "$work/dist-one/quorvex-$version.tar.gz" "quorvex-$version/version.txt" | head -n 1 |
  grep -qxF "$version" || fail "the source tarball's version.txt does not say $version"

# The Windows programs: no link time in the PE header, the version in the
# resource that Explorer shows.
unzip -q -d "$work/zip" "$work/dist-one/quorvex-$version-windows-x86_64.zip"
for exe in "$work"/zip/*/*.exe; do
  name=$(basename "$exe")
  stamp=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^Time\/Date[[:space:]]*//p')
  [ "$stamp" = "Thu Jan  1 00:00:00 1970" ] || fail "$name carries a link time: $stamp"
  resource=$(strings -el "$exe")
  echo "$resource" | grep -A1 -x ProductVersion | grep -qxF "$version" ||
    fail "$name has no version resource saying $version"
  x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.rsrc' || fail "$name has no resources (icon)"
done
for text in README.txt CHANGELOG.txt LICENSE.txt; do
  [ -f "$work/zip/quorvex-$version-windows-x86_64/$text" ] || fail "the Windows zip has no $text"
done

# The web page's zip: the page, its read-me and the changelog.
case ",$artefacts," in
  *,web,*)
    listing=$(unzip -Z1 "$work/dist-one/quorvex-$version-web.zip")
    for text in index.html README.txt CHANGELOG.md LICENSE.txt LICENSES.txt; do
      echo "$listing" | grep -qxF "quorvex-$version-web/$text" || fail "the web zip has no $text"
    done
    unzip -p "$work/dist-one/quorvex-$version-web.zip" "quorvex-$version-web/README.txt" | head -n 1 |
      grep -qF "Quorvex $version" || fail "the web zip's README.txt does not name version $version"
    ;;
esac

# Refusals: an untracked file, then a changed tracked file, build nothing.
clone="$work/one/clone-of-one"
for change in untracked tracked; do
  case $change in
    untracked) touch "$clone/stray-file" ;;
    tracked) rm -f "$clone/stray-file" && echo "# changed" >>"$clone/README.md" ;;
  esac
  if (cd "$clone" && DIST="$work/refused" bash tools/release.sh --only source) >"$work/refusal.log" 2>&1; then
    fail "make release went ahead with an $change change in the tree"
  else
    grep -q "changes that are not committed" "$work/refusal.log" ||
      fail "the refusal of an $change change gives no reason: $(head -n 2 "$work/refusal.log")"
  fi
  [ -e "$work/refused" ] && fail "a refused release left $work/refused behind" && rm -rf "$work/refused"
done

[ $status -eq 0 ] && echo "release: reproducible, named by its version, refusing a changed tree"
exit $status
