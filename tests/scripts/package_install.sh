#!/usr/bin/env bash
# The Debian package, tried as a user would: built by CPack from the build
# tree, checked with lintian, unpacked into a scratch root with dpkg-deb -x,
# and each installed file put to use there: the programs answer --version,
# the console program gives every end-to-end transcript, the plugin files
# name installed commands, the manual pages render without a warning. Then
# the install's refusals: a missing DESTDIR folder, a prefix that cannot be
# written, a machine without dpkg-deb.
#
# With QUORVEX_SYSTEM_INSTALL_TEST=1 (set by CI) and as root it also installs
# the package for real with dpkg -i, plays a game in xboard with the command
# that the installed plugin file names, removes the package and checks that
# nothing is left behind. A developer's "make test" never touches /usr.
# Exit 0 pass, 1 fail, 77 skipped (dpkg-deb, dpkg-shlibdeps or cpack missing).
set -u

. "$(dirname "$0")/lib/prerequisites.sh"
require_commands "Debian packages dpkg, dpkg-dev, file, cmake" dpkg-deb dpkg-shlibdeps dpkg file cpack
build=${QUORVEX_BUILD_DIR:-}
source_dir=${QUORVEX_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
if [ -z "$build" ] || [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "FAIL: no configured build tree (QUORVEX_BUILD_DIR='$build')"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-package.XXXXXX") || exit 1
installedHere=0
cleanUp() {
  # A real install that a failure or an interrupt cut short is taken back.
  [ $installedHere -eq 1 ] && dpkg -r quorvex >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanUp EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
note() { echo "note: $*"; }

# ---- the package ----
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  echo "FAIL: cpack could not build the package:"
  sed 's/^/    /' "$work/cpack.log"
  exit 1
fi
# The programs' version, and the package's: dpkg orders "~dev" before the release.
version=$(head -n 1 "$build/quorvex-version.txt")
debianVersion=${version/-dev+/\~dev+}
arch=$(dpkg --print-architecture)
deb="$work/out/quorvex_${debianVersion}_${arch}.deb"
if [ ! -f "$deb" ]; then
  echo "FAIL: no package named quorvex_${debianVersion}_${arch}.deb; cpack made:"
  ls "$work/out" | sed 's/^/    /'
  exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# field, and a pattern its whole value must match
fields="Package:quorvex Version:$debianVersion Architecture:$arch Section:games Priority:optional
Depends:.*libc6.*libstdc++6.* Maintainer:.*<.*@.*> Description:.*chess.*"
for entry in $fields; do
  field=${entry%%:*}
  pattern=${entry#*:}
  value=$(dpkg-deb -f "$deb" "$field" | head -n 1)
  echo "$value" | grep -qx -- "$pattern" || fail "field $field is '$value', expected /$pattern/"
done
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 5 ] || fail "the description has no text below its synopsis"

# Every file the package holds, and nothing else: no tests, no build helpers.
expected="./usr/games/quorvex
./usr/games/quorvex-tools
./usr/games/quorvex-uci
./usr/share/doc/quorvex/CHANGELOG.md.gz
./usr/share/doc/quorvex/changelog.gz
./usr/share/doc/quorvex/copyright
./usr/share/games/plugins/logos/quorvex-uci.png
./usr/share/games/plugins/logos/quorvex.png
./usr/share/games/plugins/uci/quorvex-uci.eng
./usr/share/games/plugins/xboard/quorvex.eng
./usr/share/lintian/overrides/quorvex
./usr/share/man/man1/quorvex-tools.1.gz
./usr/share/man/man6/quorvex-uci.6.gz
./usr/share/man/man6/quorvex.6.gz"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/files"
if [ "$(cat "$work/files")" != "$expected" ]; then
  fail "the package's files differ from the install layout (< expected, > packaged):"
  diff <(echo "$expected") "$work/files" | grep '^[<>]' | sed 's/^/    /'
fi
dpkg-deb -c "$deb" | awk '$2 != "root/root" {print "    " $6 " is owned by " $2}' >"$work/owners"
[ -s "$work/owners" ] && fail "files not owned by root:" && cat "$work/owners"

if command -v lintian >/dev/null 2>&1; then
  # Nothing at all, pedantic tags included; an override in the package must
  # say why (packaging/lintian-overrides).
  lintian --pedantic "$deb" 2>/dev/null | grep -v 'running with root privileges' >"$work/lintian"
  if [ -s "$work/lintian" ]; then
    fail "lintian --pedantic reports:"
    sed 's/^/    /' "$work/lintian"
  fi
else
  note "lintian is not installed (Debian package lintian): the package is not linted"
fi

# ---- the unpacked package ----
root="$work/root"
dpkg-deb -x "$deb" "$root"

for program in usr/games/quorvex usr/games/quorvex-uci usr/games/quorvex-tools; do
  name=$(basename "$program")
  answer=$("$root/$program" --version 2>&1)
  [ "$answer" = "$name $version" ] || fail "$program --version says '$answer', not '$name $version'"
done

# The installed, stripped program must play exactly as the tested one does.
transcripts=0
for input in "$source_dir"/tests/e2e/*.in; do
  expectedOutput="${input%.in}.out"
  [ -f "$expectedOutput" ] || continue
  transcripts=$((transcripts + 1))
  if ! timeout 60 "$root/usr/games/quorvex" <"$input" | cmp -s - "$expectedOutput"; then
    fail "the installed quorvex differs from the transcript $(basename "$expectedOutput")"
  fi
done
[ $transcripts -gt 0 ] || fail "no end-to-end transcripts found in $source_dir/tests/e2e"

# A plugin file begins with the header line of the files Debian's engines
# install (xboard reads that line first); without one here, its shape.
peerHeader=""
for peer in /usr/share/games/plugins/xboard/*.eng; do
  [ -f "$peer" ] && { peerHeader=$(sed -n 1p "$peer"); break; }
done
header_is_right() {
  if [ -n "$peerHeader" ]; then
    [ "$1" = "$peerHeader" ]
  else
    case "$1" in "plugin "*" 0.0") return 0 ;; *) return 1 ;; esac
  fi
}

# plugin folder, and the program its file must name
plugins="xboard:quorvex uci:quorvex-uci"
for entry in $plugins; do
  protocol=${entry%%:*}
  program=${entry#*:}
  file="$root/usr/share/games/plugins/$protocol/$program.eng"
  [ -f "$file" ] || { fail "no plugin file $protocol/$program.eng"; continue; }
  header_is_right "$(sed -n 1p "$file")" || fail "$protocol/$program.eng does not start with xboard's plugin header${peerHeader:+ '$peerHeader'}"
  [ "$(sed -n 3p "$file")" = "chess" ] || fail "$protocol/$program.eng does not name the variant 'chess' on its third line"
  [ "$(wc -l <"$file")" -eq 3 ] || fail "$protocol/$program.eng is not three lines"
  command=$(sed -n 2p "$file")
  case "$command" in
    /*) installed="$root$command" ;;
    *) installed="$root/usr/games/$command" ;;
  esac
  [ "$(basename "$command")" = "$program" ] || fail "$protocol/$program.eng names '$command', not $program"
  [ -x "$installed" ] || fail "$protocol/$program.eng names '$command', which the package does not install"
  # xboard shows a logo half as high as it is wide, found by the plugin's name.
  logo="$root/usr/share/games/plugins/logos/$program.png"
  if [ "$(head -c 8 "$logo" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    fail "no PNG logo for $program"
  else
    width=$((16#$(od -An -tx1 -j16 -N4 "$logo" | tr -d ' \n')))
    height=$((16#$(od -An -tx1 -j20 -N4 "$logo" | tr -d ' \n')))
    [ "$width" -eq $((2 * height)) ] || fail "the logo of $program is ${width}x$height, not twice as wide as high"
  fi
done

# Each page must render cleanly with every formatter a user may have.
for page in "$root"/usr/share/man/man*/*.gz; do
  name=$(basename "$page")
  if command -v man >/dev/null 2>&1; then
    rendered=$(MANWIDTH=80 man -l "$page" 2>"$work/man.err")
    [ -s "$work/man.err" ] && fail "man -l $name warns: $(head -n 3 "$work/man.err")"
    echo "$rendered" | grep -q '^NAME' || fail "man -l $name shows no NAME section"
    echo "$rendered" | tail -n 1 | grep -q "^Quorvex $version " ||
      fail "man -l $name does not show 'Quorvex $version' at its foot: $(echo "$rendered" | tail -n 1)"
  else
    note "man is not installed (Debian package man-db): $name is not rendered"
  fi
  if command -v groff >/dev/null 2>&1; then
    warnings=$(zcat "$page" | groff -ww -z -man 2>&1)
    [ -n "$warnings" ] && fail "groff warns on $name: $warnings"
  fi
  if command -v mandoc >/dev/null 2>&1; then
    warnings=$(mandoc -T lint "$page" 2>&1)
    [ -n "$warnings" ] && fail "mandoc -T lint on $name: $warnings"
  else
    note "mandoc is not installed (Debian package mandoc): $name is not linted"
  fi
done

# ---- the package's texts follow the build ----
# The description names every command of quorvex-tools, and openings reads
# coordinate lines, not PGN.
description=$(dpkg-deb -f "$deb" Description)
for command in $("$root/usr/games/quorvex-tools" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p'); do
  echo "$description" | grep -qw "$command" || fail "the package description does not name quorvex-tools $command"
done
echo "$description" | grep -qi 'PGN file of opening' && fail "the package description says openings reads PGN"
# The Debian changelog's first entry is this build's version, signed by the
# package's maintainer; every release of CHANGELOG.md has its entry.
changelog=$(zcat "$root/usr/share/doc/quorvex/changelog.gz")
top=$(echo "$changelog" | head -n 1)
echo "$top" | grep -q "^quorvex ($debianVersion) " || fail "the Debian changelog begins '$top', not with $debianVersion"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
echo "$changelog" | grep '^ -- ' | grep -vqF " -- $maintainer  " &&
  fail "a Debian changelog entry is not signed by the package's maintainer '$maintainer'"
for release in $(sed -n 's/^## \[\([0-9.]*\)\] - .*/\1/p' "$source_dir/CHANGELOG.md"); do
  echo "$changelog" | grep -q "^quorvex ($release) " || fail "the Debian changelog has no entry for $release"
done
zcat "$root/usr/share/doc/quorvex/CHANGELOG.md.gz" | cmp -s - "$source_dir/CHANGELOG.md" ||
  fail "/usr/share/doc/quorvex/CHANGELOG.md.gz is not the project's CHANGELOG.md"
# The copyright names the package's maintainer and only files that exist.
copyright="$root/usr/share/doc/quorvex/copyright"
grep -q '@' "$copyright" && grep -q '@[A-Z_]*@' "$copyright" && fail "the copyright holds an unfilled @NAME@"
grep -qxF "Upstream-Contact: $maintainer" "$copyright" || fail "the copyright's Upstream-Contact is not '$maintainer'"
for pattern in $(sed -n 's/^Files: //p' "$copyright"); do
  [ "$pattern" = "*" ] && continue
  compgen -G "$source_dir/$pattern" >/dev/null || fail "the copyright names $pattern, which is not in the source"
done
# The manual pages are dated by the commit built.
day=$(sed -n 3p "$build/quorvex-version.txt")
for page in "$root"/usr/share/man/man*/*.gz; do
  zcat "$page" | head -n 1 | grep -q "^\.TH [^ ]* [0-9] $day \"Quorvex $version\"" ||
    fail "$(basename "$page") is not dated $day for Quorvex $version: $(zcat "$page" | head -n 1)"
done

# ---- refusals ----
log="$work/refusal.log"
if DESTDIR="$work/no-such-folder" cmake --install "$build" --prefix /usr >"$log" 2>&1; then
  fail "an install into a missing DESTDIR folder succeeded"
else
  grep -q "DESTDIR folder .* does not exist" "$log" || fail "a missing DESTDIR folder gets no clear message: $(tail -n 3 "$log")"
  [ -e "$work/no-such-folder" ] && fail "an install into a missing DESTDIR folder made it after all"
fi

# A prefix the user cannot write: root can write anywhere, so as root the
# install runs as the unprivileged user nobody.
mkdir -p "$work/locked"
chmod 755 "$work" "$work/locked"
asUser=()
if [ "$(id -u)" -eq 0 ]; then
  asUser=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # nobody must be able to read the install script and the files it copies.
  if ! command -v setpriv >/dev/null 2>&1 ||
    ! "${asUser[@]}" test -r "$build/cmake_install.cmake" -a -r "$source_dir/cmake/install_check.cmake" 2>/dev/null; then
    asUser=(skip)
  fi
else
  chmod 555 "$work/locked"
fi
if [ "${asUser[0]:-}" = skip ]; then
  note "as root, without setpriv or a build tree that the user nobody can read, the read-only prefix is not tried"
elif "${asUser[@]}" cmake --install "$build" --prefix "$work/locked/prefix" >"$log" 2>&1; then
  fail "an install into a read-only prefix succeeded"
elif ! grep -q "is not writable" "$log"; then
  fail "a read-only prefix gets no clear message: $(tail -n 3 "$log")"
elif [ -e "$work/locked/prefix" ]; then
  fail "a refused install into a read-only prefix left $(find "$work/locked/prefix" | head -n 3)"
fi
chmod 755 "$work/locked"

# Without dpkg's tools on the PATH, the package says what to install.
mkdir -p "$work/bare-path"
if PATH="$work/bare-path" "$(command -v cpack)" --config "$build/CPackConfig.cmake" -B "$work/bare" >"$log" 2>&1; then
  fail "cpack built a package without dpkg-deb on the PATH"
else
  grep -q "apt-get install dpkg" "$log" || fail "without dpkg-deb cpack does not say what to install: $(tail -n 3 "$log")"
  ls "$work/bare"/*.deb >/dev/null 2>&1 && fail "without dpkg-deb a package was built all the same"
fi

# ---- the real install, on CI only ----
system_test() {
  if dpkg -s quorvex >/dev/null 2>&1; then
    note "a quorvex package is installed already; the real install is not tried over it"
    return
  fi
  installedHere=1
  if ! dpkg -i "$deb" >"$log" 2>&1; then
    fail "dpkg -i failed: $(tail -n 5 "$log")"
    return
  fi
  dpkg -L quorvex | sort >"$work/installed"
  [ "$(/usr/games/quorvex --version)" = "quorvex $version" ] || fail "/usr/games/quorvex --version is wrong"
  # The command as a user's xboard would run it: the plugin file's second
  # line, looked up on a PATH with the games folder.
  command=$(sed -n 2p /usr/share/games/plugins/xboard/quorvex.eng)
  found=$(PATH="$PATH:/usr/games" command -v "$command")
  [ "$found" = /usr/games/quorvex ] || fail "the plugin's command '$command' is found as '$found'"
  if PATH="$PATH:/usr/games" command -v xboard >/dev/null && command -v xvfb-run >/dev/null; then
    # xboard adds the engines of plugin files newer than its settings to its
    # engine list at start-up, and saves the list when it is told to end.
    mkdir -p "$work/xboard-home"
    HOME="$work/xboard-home" timeout 60 xvfb-run -a bash -c '
      /usr/games/xboard -settingsFile "$1" -saveSettingsFile "$1" -ncp -saveSettingsOnExit true &
      sleep 4
      kill -TERM $!
      wait' _ "$work/xboard.ini" >/dev/null 2>&1
    engineList=$(sed -n '/^-firstChessProgramNames {/,/^}/p' "$work/xboard.ini" 2>/dev/null)
    echo "$engineList" | grep -qx "quorvex" || fail "xboard's engine list does not take up quorvex: $engineList"
    echo "$engineList" | grep -qx "quorvex-uci -fUCI" || fail "xboard's engine list does not take up quorvex-uci as a UCI engine: $engineList"
  else
    note "xboard or xvfb-run missing: the engine list is not checked"
  fi
  if PATH="$PATH:/usr/games" command -v xboard >/dev/null && PATH="$PATH:/usr/games" command -v fairymax >/dev/null &&
    command -v Xvfb >/dev/null && pgn_reader_ready "$source_dir"; then
    bash "$source_dir/tools/match.sh" --engine "$found" --games 1 --st 1 --draw-after 30 --timeout 300 \
      >"$work/game.out" 2>"$work/game.err" &
    local gameJob=$!
    bash "$source_dir/tools/match.sh" --uci --engine /usr/games/quorvex-uci --games 1 --st 1 --draw-after 30 \
      --timeout 300 >"$work/uci.out" 2>"$work/uci.err" &
    local uciJob=$!
    wait $gameJob || fail "the installed quorvex did not play a clean game in xboard: $(cat "$work/game.out") $(tail -n 5 "$work/game.err")"
    wait $uciJob || fail "the installed quorvex-uci did not play a clean game in xboard: $(cat "$work/uci.out") $(tail -n 5 "$work/uci.err")"
    echo "installed quorvex in xboard:     $(cat "$work/game.out")"
    echo "installed quorvex-uci in xboard: $(cat "$work/uci.out")"
  else
    note "xboard, fairymax, Xvfb or the match tools' node, chess.js and python3 missing: no game with the installed package"
  fi
  dpkg -r quorvex >"$log" 2>&1 || fail "dpkg -r failed: $(tail -n 5 "$log")"
  installedHere=0
  left=""
  while read -r path; do
    # Folders shared with other packages (/usr/games, /usr/share/man/man6) stay.
    [ -e "$path" ] && ! [ -d "$path" ] && left="$left $path"
  done <"$work/installed"
  for folder in /usr/share/doc/quorvex /usr/share/games/plugins/uci; do
    [ -d "$folder" ] && [ -z "$(dpkg -S "$folder" 2>/dev/null)" ] && left="$left $folder"
  done
  [ -n "$left" ] && fail "dpkg -r left behind:$left"
  state=$(dpkg-query -W -f='${db:Status-Status}' quorvex 2>/dev/null)
  [ -z "$state" ] || [ "$state" = not-installed ] || fail "after dpkg -r the package is '$state'"
}
if [ "${QUORVEX_SYSTEM_INSTALL_TEST:-0}" = 1 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    system_test
  else
    note "QUORVEX_SYSTEM_INSTALL_TEST=1 but not root: the real install is not tried"
  fi
fi

[ $status -eq 0 ] && echo "package: built, linted, unpacked; $transcripts transcripts, plugins, logos, manual pages and refusals checked"
exit $status
